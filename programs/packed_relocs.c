/* The loader runs an executable's packed relocations only when it says it
   needs a C library that reads them: a reference to the library's mark of
   that version (GLIBC_ABI_DT_RELR) says so.  lld 14 packs them but does
   not add the reference itself, as later linkers do. */
extern char GLIBC_ABI_DT_RELR[];
__attribute__((used, retain)) char *const forkopen_needs_packed_relocs = GLIBC_ABI_DT_RELR;

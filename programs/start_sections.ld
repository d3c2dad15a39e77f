/* The loader runs .init at every start and the start's calls into the
 * shared libraries go through .plt; the linker would put both after all
 * the code, a megabyte from the start's own functions at its front, where
 * each costs a fault and the block of pages the kernel maps around it.
 * Put before the code, they share the start's pages. */
SECTIONS {
  .init : { KEEP(*(SORT_NONE(.init))) }
  .fini : { KEEP(*(SORT_NONE(.fini))) }
  .plt : { *(.plt) *(.iplt) }
} INSERT BEFORE .text;

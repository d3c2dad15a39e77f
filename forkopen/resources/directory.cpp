// The resource directory that the platform reads: the executable's dialog
// templates, strings and icon.  It is made at compile time (constinit), so
// the platform may look a resource up at any moment of the start-up.
#include <windows.h>

#include "resources/resources.h"

constinit const RESOURCEDIR resourceDirectory = {
    DIALOG_TEMPLATE_COUNT, dialogTemplates,
    HELP_STRING_COUNT, helpStrings,
    PROGRAM_ICON_COUNT, programIcons,
};

/*
 * Registers the compiled-in resources named quillary.
 */
#include "platform/Resources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void LoadQuillaryResources() { Q_INIT_RESOURCE(quillary); }

void LoadResources() { LoadQuillaryResources(); }

/*
 * Gives ExportMenuReplicators an empty body, so calling it changes nothing.
 */
#include "interface/menu/MenuManager.h"

void ExportMenuReplicators() {}

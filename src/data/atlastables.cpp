/*
 * Holds the single global set of atlas tables and restores its defaults.
 */
#include "data/atlastables.h"

AtlasTables atlas;

void ResetAtlasTables() {
    atlas = AtlasTables();
}

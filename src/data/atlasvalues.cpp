/*
 * Holds the single global set of atlas values and restores their defaults.
 */
#include "data/atlasvalues.h"

AtlasValues atlasValues;

void ResetAtlasValues() {
    atlasValues = AtlasValues();
}

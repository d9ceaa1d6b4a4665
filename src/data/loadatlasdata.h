#pragma once

// Loads the colour table, the membership, geographic, border, water and area files, creates the
// box records of borderBoxes and repaintBoxes and sets the latest date. Runs once at start-up,
// after the text tables, with atlasValues.rng created and gamma set.
void LoadAtlasData();

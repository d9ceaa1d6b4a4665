#pragma once

// Loads the text tables of atlasValues.language (messages, places, people, events, headlines,
// cities, regions), then the click-name, place-name, headline and narrative schedules and the
// year pages, filing their change tokens in timeline. Called once at start-up, before the atlas
// files, so that these tokens stand first in every slot. Leaves the reader closed.
void LoadTextTables();

#pragma once

// The shown map is mapCache with the text layer over it. A compose remembers where its text
// went, so that the next one copies only that and what changed in mapCache since, as long as
// neither picture was drawn on otherwise.

// Forgets what the last compose left when the shown map or mapCache was drawn on since. Called
// before mapCache is changed with its changes noted in composed.cacheChanges.
void CheckComposedMap();

// Takes mapCache as it is now as known: every change since the compose is in cacheChanges.
void KeepCacheChanges();

// Whether a compose would leave the shown map as it is, the text layer drawing what it drew.
bool ShownMapCurrent();

// Makes the shown map mapCache with the text layer over it. placesAsTheyWere: the places and
// cities have changed since the last compose only where textStale was set (as stepping does),
// so that text that would come out the same is kept rather than drawn again.
void ComposeShownMap(bool placesAsTheyWere = false);

// A step may leave its compose for later, as the animation does: the compose then makes what
// the step's own compose would have made, as long as nothing but such steps changed mapCache.

// Notes a compose pending, of mapCache as it is now.
void LeaveComposePending();
// Whether a compose is pending and mapCache was not drawn on otherwise since.
bool ComposePending();
// Takes mapCache as it is now for the pending compose: it holds the pixels that the compose was
// left with wherever the compose reads.
void KeepComposePending();
// Makes the pending compose, if any: whether it did.
bool ComposePendingShownMap();

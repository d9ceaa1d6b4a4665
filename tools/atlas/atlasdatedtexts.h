#pragma once

#include "atlastextrecords.h"

#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

// Who holds a point of the map (degrees): (first date code, polity) in date order, as the
// history gives it; empty where no land of the history lies.
using PlaceOwners = std::function<std::vector<std::pair<int, int>>(double lat, double lon)>;

// The dated texts, the headlines and the map links of the narrative pages, against the events
// they name, the page the narrative shows at their date and the region they show. With owners,
// also against the dates on which the places they name change hands.
void CheckDatedTexts(const TextRecords& texts, const PlaceOwners& owners, QStringList& problems);

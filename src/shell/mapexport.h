#pragma once

// The map export of the options window: the menu's export commands set its resolution (1 as
// displayed, 2 finer, 3 finest) and call SaveMap (0 printer, 1 clipboard, 2 PNG file).
class MapExport {
public:
    virtual ~MapExport() = default;
    virtual void SetResolution(int resolution) = 0;
    virtual void SaveMap(int mode) = 0;
};

#pragma once

#include <QByteArrayView>
#include <QString>

class PageLayout;

// The page viewer's navigation half: loading a page by its address, following a clicked link and
// the hover text of the link under the pointer.

// What a click on a link target does, tested in this order: a web address opens in the browser,
// a target holding "qz:" is a link command, anything else is a page address.
enum class LinkKind { WebAddress, LinkCommand, PageAddress };

LinkKind ClassifyLink(QByteArrayView target);

// Shows the page that a page address (a page name, optionally "#" and an anchor) names, from the
// current language's folder of the file store, laid out at width, and moves to its anchor. An
// address without "#" keeps an anchor still pending. False when the page was already shown, so
// that only the move to the anchor took place. The caller repaints the viewer.
bool LoadFromFile(PageLayout& page, QByteArrayView address, int width);

// A click at the viewer point (x, y): acts on the first hot spot that holds it, if any.
void FollowLink(PageLayout& page, int x, int y, int width);

// The hover text at the viewer point (x, y): empty over no link; for a dated link, the message
// table's entry 33 and the link's year; else the link target.
QString GetLinkText(const PageLayout& page, int x, int y);

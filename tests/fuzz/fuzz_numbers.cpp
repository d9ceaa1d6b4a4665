// Number parsing and change tokens: any text as a number, any date code and token filed and
// walked again.

#include "fuzzsupport.h"

#include "data/parseint.h"

#include <cmath>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView text(reinterpret_cast<const char*>(data), qsizetype(size));
    const qint64 n = ParseInt(text);
    if (n < 0 && !text.trimmed().startsWith('-'))
        InvariantBroken("a negative number without '-'", n);
    if (!std::isfinite(ParseDecimal(text))) InvariantBroken("a number that is not finite", 0);
    const qint64 filing = DecimalFilingCode(text);
    if (filing < firstDateCode || filing > lastDateCode + 1)
        InvariantBroken("a filing date outside the change index", filing);

    // The first eight bytes are a date code, the rest a token.
    if (size < 8) return 0;
    qint64 code = 0;
    std::memcpy(&code, data, sizeof code);
    const QByteArrayView token = text.sliced(8);
    const bool inRange = code >= firstDateCode && code <= lastDateCode;
    const qint64 slot = inRange ? code - firstDateCode : 0;
    const QByteArray before = atlas.timeline[slot];
    const bool filed = AppendToken(code, token);
    if (filed != inRange) InvariantBroken("a token filed outside the change index", code);
    ForEachToken(atlas.timeline[slot], [&](const ChangeToken& t) {
        const ValueArgument v = SplitValueArgument(t.argument);
        if (v.oldValue.size() > t.argument.size() || v.newValue.size() > t.argument.size())
            InvariantBroken("a value longer than its argument", slot);
    });
    atlas.timeline[slot] = before;
    return 0;
}

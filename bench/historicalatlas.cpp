// Writes a synthetic atlas of historical size in the shipped formats: the files of a base atlas
// folder, with the borders, the areas and the cities replaced. Every run writes the same bytes.
//
//   saeculora_historicalatlas <base atlas folder> <output folder>
//
// The map is a grid of 200 by 100 cells over the base atlas's frame. Each cell is an area with a
// few seeds and a value history; every cell edge lies on one of about 3,000 border chains of 20
// to 200 points, so that each fill stays in its cell as it would in a real atlas. Dated events
// come in bursts: 25 tenths each move 300 borders and 800 areas at once.

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int columns = 200;
constexpr int rows = 100;
constexpr int frameX = -1800;
constexpr int frameY = -2100;
constexpr int cellWidth = 164;
constexpr int cellHeight = 291;
constexpr int pointsPerEdge = 8;
constexpr int firstCode = 10000;  // 1000.0
constexpr int lastCode = 20030;   // 2003.0
constexpr int burstCount = 25;
constexpr int bordersPerBurst = 300;
constexpr int areasPerBurst = 800;
constexpr int cityCount = 1000;
constexpr int paletteColours = 250;

// A fixed generator, so that the fixture never depends on the standard library's distributions.
class Random {
public:
    int Below(int n) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return int(state % quint64(n));
    }
    int Between(int lo, int hi) { return lo + Below(hi - lo + 1); }

private:
    quint64 state = 0x9E3779B97F4A7C15ull;
};

QByteArray Number(qint64 v) {
    return QByteArray::number(v);
}

struct Chain {
    std::vector<std::pair<int, int>> points;
    std::vector<int> eventCodes;  // sorted, beyond the first appearance
};

// The border chains along the cell edges: each grid line cut into runs of 3 to 24 cells.
std::vector<Chain> MakeChains(Random& random) {
    std::vector<Chain> chains;
    auto addLine = [&](bool vertical, int fixed, int cells) {
        int at = 0;
        while (at < cells) {
            const int length = std::min(random.Between(3, 24), cells - at);
            Chain chain;
            for (int c = at; c <= at + length; ++c) {
                for (int k = 0; k < (c == at + length ? 1 : pointsPerEdge); ++k) {
                    // Corners exact; between them a small sideways wobble that never reaches the
                    // next parallel line.
                    const int wobble = k == 0 ? 0 : random.Between(-18, 18);
                    if (vertical)
                        chain.points.emplace_back(
                            frameX + fixed * cellWidth + wobble,
                            frameY + c * cellHeight + k * cellHeight / pointsPerEdge);
                    else
                        chain.points.emplace_back(
                            frameX + c * cellWidth + k * cellWidth / pointsPerEdge,
                            frameY + fixed * cellHeight + wobble);
                }
            }
            chains.push_back(std::move(chain));
            at += length;
        }
    };
    for (int i = 0; i <= columns; ++i)
        addLine(true, i, rows);
    for (int j = 0; j <= rows; ++j)
        addLine(false, j, columns);
    return chains;
}

std::vector<int> BurstCodes(Random& random) {
    std::vector<int> codes;
    for (int b = 0; b < burstCount; ++b)
        codes.push_back(random.Between(firstCode + 10, lastCode - 10));
    std::sort(codes.begin(), codes.end());
    return codes;
}

void AddSortedUnique(std::vector<int>& codes, int code) {
    if (std::find(codes.begin(), codes.end(), code) == codes.end()) codes.push_back(code);
}

// Events alternate from the state they find: a present border is removed or raised to double, an
// absent one comes back, a double one is lowered.
QByteArray BorderEvents(Chain& chain, Random& random) {
    std::sort(chain.eventCodes.begin(), chain.eventCodes.end());
    QByteArray text = "i" + Number(firstCode);
    int level = 1;
    for (int code : chain.eventCodes) {
        char kind;
        if (level == 1) {
            kind = random.Below(3) == 0 ? 'u' : 'o';
            level = kind == 'u' ? 2 : 0;
        } else {
            kind = level == 0 ? 'i' : 'd';
            level = 1;
        }
        text += " " + QByteArray(1, kind) + Number(code);
    }
    return text;
}

QByteArray BorderFile(std::vector<Chain>& chains, const std::vector<int>& bursts, Random& random) {
    for (Chain& chain : chains) {
        const int own = random.Below(3);
        for (int e = 0; e < own; ++e)
            AddSortedUnique(chain.eventCodes, random.Between(firstCode + 1, lastCode));
    }
    for (int burst : bursts)
        for (int b = 0; b < bordersPerBurst; ++b)
            AddSortedUnique(chains[std::size_t(random.Below(int(chains.size())))].eventCodes,
                            burst);
    QByteArray text;
    for (std::size_t n = 0; n < chains.size(); ++n) {
        Chain& chain = chains[n];
        int x1 = chain.points[0].first, x2 = x1, y1 = chain.points[0].second, y2 = y1;
        QByteArray path;
        for (const auto& [x, y] : chain.points) {
            x1 = std::min(x1, x), x2 = std::max(x2, x), y1 = std::min(y1, y), y2 = std::max(y2, y);
            if (!path.isEmpty()) path += ' ';
            path += Number(x) + ',' + Number(y);
        }
        text += Number(qint64(n) + 1) + ":Chain " + Number(qint64(n) + 1) + "\r\n";
        text += Number(x1) + ' ' + Number(y1) + ' ' + Number(x2) + ' ' + Number(y2) + "\r\n";
        text += path + "\r\n" + BorderEvents(chain, random) + "\r\n";
    }
    return text;
}

QByteArray AreaFile(const std::vector<int>& bursts, Random& random) {
    std::vector<std::vector<int>> changes(std::size_t(columns * rows));
    for (auto& c : changes)
        if (random.Below(2) == 0) AddSortedUnique(c, random.Between(firstCode + 1, lastCode));
    for (int burst : bursts)
        for (int a = 0; a < areasPerBurst; ++a)
            AddSortedUnique(changes[std::size_t(random.Below(columns * rows))], burst);
    QByteArray text;
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < columns; ++i) {
            const int id = j * columns + i + 1;
            QByteArray seeds;
            const int count = random.Between(1, 4);
            for (int s = 0; s < count; ++s) {
                const int x = frameX + i * cellWidth + random.Between(30, cellWidth - 30);
                const int y = frameY + j * cellHeight + random.Between(30, cellHeight - 30);
                seeds += (s ? " " : "") + Number(x) + ',' + Number(y) + ',' +
                         Number(random.Between(2, 40));
            }
            std::vector<int>& own = changes[std::size_t(id - 1)];
            std::sort(own.begin(), own.end());
            int value = random.Between(1, paletteColours);
            QByteArray history = Number(firstCode) + ',' + Number(value);
            for (int code : own) {
                // An area now and then leaves the map for a while.
                const int next =
                    value != 0 && random.Below(8) == 0
                        ? 0
                        : 1 + (value + random.Between(1, paletteColours - 1)) % paletteColours;
                value = next;
                history += ' ' + Number(code) + ',' + Number(value);
            }
            text += Number(id) + ':' + seeds + "\r\n" + history + "\r\n";
        }
    }
    return text;
}

QByteArray CityName(Random& random) {
    static const char* const syllables[] = {"an",  "bel", "cor", "dra", "es",  "fen", "gar",
                                            "hol", "is",  "kar", "lun", "mor", "nor", "os",
                                            "pra", "ros", "sta", "tor", "ul",  "ven", "wick"};
    QByteArray name;
    const int count = random.Between(2, 4);
    for (int s = 0; s < count; ++s)
        name += syllables[random.Below(int(std::size(syllables)))];
    name[0] = char(name[0] - 'a' + 'A');
    if (random.Below(5) == 0) name += " " + CityName(random);
    return name;
}

QByteArray CityFile(Random& random) {
    QByteArray text;
    for (int c = 0; c < cityCount; ++c) {
        const int x = frameX + random.Below(columns * cellWidth);
        const int y = frameY + random.Below(rows * cellHeight);
        const int from = random.Below(3) == 0 ? random.Between(firstCode, lastCode) : firstCode;
        text += ":" + Number(x) + ' ' + Number(y) + ' ' + Number(from) + ' ' + Number(lastCode) +
                "\r\n" + CityName(random) + "\r\nA city of the fixture.\r\n";
    }
    return text;
}

bool Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

bool CopyBase(const QString& base, const QString& out) {
    QDirIterator it(base, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString to = out + "/" + QDir(base).relativeFilePath(from);
        QDir().mkpath(QFileInfo(to).path());
        QFile::remove(to);
        if (!QFile::copy(from, to)) {
            std::fprintf(stderr, "cannot copy %s\n", qPrintable(from));
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <base atlas folder> <output folder>\n", argv[0]);
        return 2;
    }
    const QString base = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    const QString out = QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath();
    if (!QFileInfo(base + "/bdr2.txt").exists()) {
        std::fprintf(stderr, "%s holds no atlas\n", argv[1]);
        return 1;
    }
    if (!CopyBase(base, out)) return 1;
    Random random;
    std::vector<Chain> chains = MakeChains(random);
    const std::vector<int> bursts = BurstCodes(random);
    const QByteArray borders = BorderFile(chains, bursts, random);
    const QByteArray areas = AreaFile(bursts, random);
    const QByteArray cities = CityFile(random);
    bool ok = Write(out + "/bdr2.txt", borders) && Write(out + "/pt1.txt", areas);
    for (const char* language : {"en", "de", "el"})
        ok = ok && Write(out + "/" + language + "/cities.mit", cities);
    std::printf("%zu borders, %d areas, %d cities written to %s\n", chains.size(), columns * rows,
                cityCount, argv[2]);
    return ok ? 0 : 1;
}

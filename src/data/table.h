#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

// Raised for an index outside a table: a fault that must reach the handler of uncaught errors.
class TableIndexError : public std::out_of_range {
public:
    TableIndexError(const char* table, qint64 index, qint64 upperBound)
        : std::out_of_range(std::string("index ") + std::to_string(index) + " outside " + table +
                            "(0.." + std::to_string(upperBound) + ")") {}
};

// The last version given to a table of texts. No version is given twice.
inline quint64 lastTableVersion = 0;

// A fixed array with indices 0 to UpperBound, allocated once at its full size with every element
// at its zero value. It never grows; an index outside it throws.
//
// A table of texts has a version, which the map engine compares to learn at once that none of
// the texts it parsed has been written since. Every way to write an element passes through a
// non-const access, which gives the table a new version, as does a table moved in or out; so a
// reference or pointer from a non-const access is for writing at once, never kept for later.
template <typename T, qint64 UpperBound>
class Table {
public:
    static constexpr qint64 upperBound = UpperBound;
    static constexpr bool versioned = std::is_same_v<T, QByteArray>;

    explicit Table(const char* name)
        : tableName(name), items(new T[std::size_t(UpperBound) + 1]()) {
        Renew();
    }
    Table(Table&& other) noexcept : tableName(other.tableName), items(std::move(other.items)) {
        Renew();
        other.Renew();
    }
    Table& operator=(Table&& other) noexcept {
        tableName = other.tableName;
        items = std::move(other.items);
        Renew();
        other.Renew();
        return *this;
    }

    T& operator[](qint64 i) {
        Renew();
        return items[Checked(i)];
    }
    const T& operator[](qint64 i) const { return items[Checked(i)]; }

    static constexpr bool Contains(qint64 i) { return i >= 0 && i <= UpperBound; }
    static constexpr qint64 size() { return UpperBound + 1; }
    const char* name() const { return tableName; }

    T* begin() {
        Renew();
        return items.get();
    }
    T* end() {
        Renew();
        return items.get() + size();
    }
    const T* begin() const { return items.get(); }
    const T* end() const { return items.get() + size(); }

    // Equal to an earlier reading only when the table has not been written since; 0 for a table
    // that is not versioned.
    quint64 Version() const { return version; }

private:
    void Renew() {
        if constexpr (versioned) version = ++lastTableVersion;
    }

    std::size_t Checked(qint64 i) const {
        if (!Contains(i)) throw TableIndexError(tableName, i, UpperBound);
        return std::size_t(i);
    }

    const char* tableName;
    std::unique_ptr<T[]> items;  // not a vector, so that a table of bool holds plain bools
    quint64 version = 0;
};

// A table of record references: an element may hold no record.
template <typename Record, qint64 UpperBound>
using RecordTable = Table<std::shared_ptr<Record>, UpperBound>;

// The record at an index that data name, or nullptr when the index is outside the table or holds
// no record: the one check for references read from the atlas files.
template <typename Record, qint64 UpperBound>
Record* RecordAt(const RecordTable<Record, UpperBound>& table, qint64 i) {
    return RecordTable<Record, UpperBound>::Contains(i) ? table[i].get() : nullptr;
}

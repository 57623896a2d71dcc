/*
 * Drives four pool-backed lists and four plain std::list models through the same 20000 random
 * operations and expects them to stay equal. Whatever a step does to one side it does to the
 * other, with positions kept as indexes because an iterator of one list means nothing to the
 * other. At intervals the contents are compared byte by byte, and the addresses of all live nodes
 * are collected to show that no two elements share one.
 */
#include "core/EntryList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <list>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace kov {
namespace {

// Every byte of the record comes from its number, so two nodes that shared memory would
// show in each other's bytes.
DatRecord Numbered(std::uint32_t n) {
    DatRecord r;
    auto* bytes = reinterpret_cast<std::uint8_t*>(&r);
    // Keeps the low eight bits: for n = 1, byte 4 is 131 + 28 = 159.
    for (std::size_t i = 0; i < sizeof r; ++i) bytes[i] = std::uint8_t(n * 131 + i * 7);
    // The pattern alone repeats every 256 numbers, so the number itself in the first four bytes is
    // what keeps records distinct.
    std::memcpy(bytes, &n, sizeof n);
    return r;
}

// The four-iterator form of std::equal also fails when the lengths differ.
bool SameAs(const EntryList& list, const std::list<DatRecord>& model) {
    return std::equal(
        list.begin(), list.end(), model.begin(), model.end(),
        [](const DatRecord& a, const DatRecord& b) { return std::memcmp(&a, &b, sizeof a) == 0; });
}

// Lists whose nodes come from the pool, put through what the ledger does to its lists (adds,
// inserts, removals, copies, moves, swaps, clearing, reading from bytes), against plain lists.
TEST(EntryList, KeepsEveryRecordApartThroughInsertsRemovalsCopiesAndMoves) {
    constexpr int kLists = 4;
    std::vector<EntryList> lists(kLists);
    std::vector<std::list<DatRecord>> model(kLists);
    std::mt19937 rng(7);
    std::uint32_t next = 1;
    // Gives an index from 0 to size(), the end included, so an insert can also append.
    const auto at = [&rng](auto& list) {
        auto it = list.begin();
        std::advance(it, list.empty() ? 0 : rng() % (list.size() + 1));
        return std::distance(list.begin(), it);
    };
    for (int step = 0; step < 20000; ++step) {
        const int i = int(rng() % kLists);
        const int j = int(rng() % kLists);
        switch (rng() % 16) {
            case 0:
                lists[i] = lists[j];
                model[i] = model[j];
                break;
            case 1:
                lists[i] = std::move(lists[j]);
                model[i] = std::move(model[j]);
                // A moved-from list may hold anything valid, so both sides are emptied to a known
                // state, also when i equals j.
                lists[j].clear();
                model[j].clear();
                break;
            case 2:
                lists[i].swap(lists[j]);
                model[i].swap(model[j]);
                break;
            case 3:
                // About one step in 128 gets here, which leaves the lists time to grow.
                if (rng() % 8 == 0) {
                    lists[i].clear();
                    model[i].clear();
                }
                break;
            case 4:
            case 5:
            case 6:
            case 7: {
                // With an empty list the modulo below would divide by zero.
                if (lists[i].empty()) break;
                const auto pos = rng() % lists[i].size();
                lists[i].erase(std::next(lists[i].begin(), long(pos)));
                model[i].erase(std::next(model[i].begin(), long(pos)));
                break;
            }
            case 8: {
                const DatRecord r = Numbered(next++);
                lists[i].emplace_back(RecordBytes{reinterpret_cast<const char*>(&r)});
                model[i].push_back(r);
                break;
            }
            default: {
                const auto pos = at(model[i]);
                const DatRecord r = Numbered(next++);
                lists[i].insert(std::next(lists[i].begin(), pos), r);
                model[i].insert(std::next(model[i].begin(), pos), r);
                break;
            }
        }
        // 19999 is no multiple of 500, so the final state is asked for by number.
        if (step % 500 == 0 || step == 19999) {
            std::set<const DatRecord*> nodes;
            std::size_t total = 0;
            for (int k = 0; k < kLists; ++k) {
                ASSERT_TRUE(SameAs(lists[k], model[k])) << "list " << k << " at step " << step;
                for (const DatRecord& r : lists[k]) nodes.insert(&r);
                total += lists[k].size();
            }
            // A node reached twice adds one address to the set but two to the total.
            ASSERT_EQ(nodes.size(), total) << "a node handed out twice, at step " << step;
        }
    }
}

}  // namespace
}  // namespace kov

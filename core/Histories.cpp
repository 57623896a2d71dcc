// The history lists of the entry pages: places, loan counterparts and the memos of each
// category, in descending code-unit order without repeats.
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/CLedgerApp.h"
#include "core/EntryKinds.h"
#include "core/HistoryIndex.h"

namespace kov {
namespace {

constexpr std::size_t kHistoryStartLimit = 30;

bool IsCashOrCard(const DatRecord& e) { return e.kind == kCash || e.kind == kCard; }

// Entries whose memo is remembered: cash, card and account entries, lend and borrow.
bool KeepsMemo(const DatRecord& e) {
    return (e.kind <= kAccount || IsLendOrBorrow(e)) && e.memo[0] != 0;
}

// Keeps the first distinct names met, as many as a list holds at start.
void MeetName(std::vector<std::u16string_view>& names, std::u16string_view name) {
    if (names.size() < kHistoryStartLimit &&
        std::find(names.begin(), names.end(), name) == names.end()) {
        names.push_back(name);
    }
}

// The code unit at depth, or -1 past the end: a text sorts after the longer ones it begins.
int UnitAt(std::u16string_view text, std::size_t depth) {
    return depth < text.size() ? int(text[depth]) : -1;
}

int MedianOf(int a, int b, int c) { return std::max(std::min(a, b), std::min(std::max(a, b), c)); }

// Sorts texts that share their first depth units into descending code-unit order: a three-way
// radix quicksort, which reads each unit of a shared prefix once rather than in every
// comparison (the memos of one category often begin alike, or repeat).
void SortDescending(std::u16string_view* texts, std::size_t n, std::size_t depth) {
    while (n > 1) {
        if (n < 16) {
            std::sort(texts, texts + n, [depth](std::u16string_view a, std::u16string_view b) {
                return a.substr(depth) > b.substr(depth);
            });
            return;
        }
        const int pivot = MedianOf(UnitAt(texts[0], depth), UnitAt(texts[n / 2], depth),
                                   UnitAt(texts[n - 1], depth));
        // [0, greater) above the pivot, [greater, less) at it, [less, n) below it.
        std::size_t greater = 0, i = 0, less = n;
        while (i < less) {
            const int unit = UnitAt(texts[i], depth);
            if (unit > pivot) {
                std::swap(texts[greater++], texts[i++]);
            } else if (unit < pivot) {
                std::swap(texts[i], texts[--less]);
            } else {
                ++i;
            }
        }
        if (pivot >= 0) SortDescending(texts + greater, less - greater, depth + 1);
        // The smaller side by recursion, the larger one by the loop.
        if (greater < n - less) {
            SortDescending(texts, greater, depth);
            texts += less;
            n -= less;
        } else {
            SortDescending(texts + less, n - less, depth);
            n = greater;
        }
    }
}

// The texts in the order the walk keeps: descending, each once.
HistoryList SortedHistory(std::vector<std::u16string_view>& texts) {
    SortDescending(texts.data(), texts.size(), 0);
    texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
    return HistoryList(texts.begin(), texts.end());
}

}  // namespace

int InsertIntoHistory(HistoryList& list, const std::u16string& text) {
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (*it == text) return -1;
        if (*it < text) {
            list.insert(it, text);
            return 0;
        }
    }
    list.push_back(text);
    return 0;
}

int HistoryIndex::Add(HistoryList& list, const std::u16string& text) {
    if (!Follows(list) && !Rebuild(list)) return InsertIntoHistory(list, text);
    // In a strictly descending list the walk stops at the first element not greater.
    const auto at = std::lower_bound(
        order_.begin(), order_.end(), text,
        [](HistoryList::iterator node, const std::u16string& t) { return *node > t; });
    if (at != order_.end() && **at == text) return -1;
    const HistoryList::iterator node = list.insert(at == order_.end() ? list.end() : *at, text);
    order_.insert(at, node);
    front_ = &list.front();
    back_ = &list.back();
    return 0;
}

void HistoryIndex::Reset() {
    order_.clear();
    front_ = back_ = nullptr;
}

bool HistoryIndex::Follows(const HistoryList& list) const {
    // A list rebuilt, changed by the walk, moved or copied has other ends or another length.
    if (order_.size() != list.size()) return false;
    return list.empty() || (&list.front() == front_ && &list.back() == back_);
}

bool HistoryIndex::Rebuild(HistoryList& list) {
    Reset();
    order_.reserve(list.size());
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (!order_.empty() && !(*order_.back() > *it)) {
            Reset();
            return false;
        }
        order_.push_back(it);
    }
    if (!list.empty()) {
        front_ = &list.front();
        back_ = &list.back();
    }
    return true;
}

int CLedgerApp::AddToHistory(std::list<std::u16string>& list, const std::u16string& text) {
    return InsertIntoHistory(list, text);
}

// What feeding every entry from the newest through AddToHistory gives, without the walks:
// each list is gathered as views into the entries, then sorted and made unique once.
void CLedgerApp::BuildHistories() {
    placeIndex_.Reset();
    counterpartIndex_.Reset();
    memoIndexes_.clear();
    historiesBuilt_ = true;

    // The memos of each distinct category name; every element of that name gets them all.
    std::vector<std::vector<std::u16string_view>> memosOf;
    std::unordered_map<std::u16string_view, std::size_t> byName;
    std::vector<std::u16string_view> elementNames;
    std::vector<std::size_t> elementMemos;
    auto addElement = [&](std::u16string_view name) {
        const auto [it, fresh] = byName.try_emplace(name, memosOf.size());
        if (fresh) memosOf.emplace_back();
        elementNames.push_back(name);
        elementMemos.push_back(it->second);
        return it->second;
    };
    for (const CategoryGroup* group : {&expenseCategories, &incomeCategories}) {
        for (const std::u16string& name : group->names) addElement(name);
    }

    std::vector<std::u16string_view> places, counterparts;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        const DatRecord& e = *it;
        if (IsCashOrCard(e) && e.place[0] != 0) MeetName(places, FieldText(e.place));
        if (KeepsMemo(e)) {
            const std::u16string_view category = FieldText(e.category);
            const auto found = byName.find(category);
            // A name that is no category gets an element of its own, in the order met.
            const std::size_t group = found != byName.end() ? found->second : addElement(category);
            memosOf[group].push_back(FieldText(e.memo));
        }
        // An empty counterpart is a name like any other.
        if (IsLendOrBorrow(e)) MeetName(counterparts, FieldText(e.counterpart));
    }

    placeHistory = SortedHistory(places);
    counterpartHistory = SortedHistory(counterparts);
    std::vector<HistoryList> lists;
    lists.reserve(memosOf.size());
    for (std::vector<std::u16string_view>& memos : memosOf) lists.push_back(SortedHistory(memos));
    // The last element of a name takes its list; any before it (an expense and an income
    // category of one name) copy it.
    std::vector<std::size_t> lastElement(lists.size());
    for (std::size_t i = 0; i < elementMemos.size(); ++i) lastElement[elementMemos[i]] = i;
    memoHistory.clear();
    memoHistory.reserve(elementNames.size());
    for (std::size_t i = 0; i < elementNames.size(); ++i) {
        MemoHistory& h = memoHistory.emplace_back();
        h.name = elementNames[i];
        HistoryList& memos = lists[elementMemos[i]];
        h.memos = lastElement[elementMemos[i]] == i ? std::move(memos) : memos;
    }
}

void CLedgerApp::EnsureHistories() {
    if (!historiesBuilt_ && services_.histories == Services::Histories::OnFirstUse) {
        BuildHistories();
    }
}

void CLedgerApp::FeedHistories(const DatRecord& e, std::size_t limit) {
    if (!historiesBuilt_) return;
    if (IsCashOrCard(e) && e.place[0] != 0 && placeHistory.size() < limit) {
        placeIndex_.Add(placeHistory, GetText(e.place));
    }
    if (KeepsMemo(e)) {
        const std::u16string_view category = FieldText(e.category);
        const std::u16string memo = GetText(e.memo);
        if (memoIndexes_.size() < memoHistory.size()) memoIndexes_.resize(memoHistory.size());
        bool found = false;
        for (std::size_t i = 0; i < memoHistory.size(); ++i) {
            if (memoHistory[i].name != category) continue;
            memoIndexes_[i].Add(memoHistory[i].memos, memo);
            found = true;
        }
        if (!found) memoHistory.push_back({std::u16string(category), {memo}});
    }
    if (IsLendOrBorrow(e) && counterpartHistory.size() < limit) {
        counterpartIndex_.Add(counterpartHistory, GetText(e.counterpart));
    }
}

}  // namespace kov

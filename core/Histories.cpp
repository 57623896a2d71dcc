// The history lists of the entry pages: places, loan counterparts and the memos of each
// category, in descending code-unit order without repeats.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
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

// The names in the order the walk keeps (they are distinct already).
HistoryList SortedHistory(std::vector<std::u16string_view>& names) {
    std::sort(names.begin(), names.end(), std::greater<>());
    return HistoryList(names.begin(), names.end());
}

// Distinct (tag, text) pairs, each text copied once into one buffer: a memo repeated a
// million times is kept once, and a million distinct ones are sorted in that buffer rather
// than across the scattered records.
class DistinctTexts {
public:
    struct Text {
        std::uint32_t tag, offset, length, hash;
    };
    // The pair's number, and whether it is new.
    std::pair<std::uint32_t, bool> Insert(std::uint32_t tag, std::u16string_view text) {
        const std::uint32_t hash = Hash(tag, text);
        if (2 * (texts_.size() + 1) > slots_.size()) Grow();
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t s = hash & mask;; s = (s + 1) & mask) {
            const std::uint64_t slot = slots_[s];
            if (slot == 0) {
                const auto number = std::uint32_t(texts_.size());
                slots_[s] = std::uint64_t{hash} << 32 | (number + 1);
                texts_.push_back(
                    {tag, std::uint32_t(units_.size()), std::uint32_t(text.size()), hash});
                units_.insert(units_.end(), text.begin(), text.end());
                return {number, true};
            }
            if (std::uint32_t(slot >> 32) != hash) continue;
            const std::uint32_t number = std::uint32_t(slot) - 1;
            if (texts_[number].tag == tag && View(texts_[number]) == text) return {number, false};
        }
    }
    // Room for count texts of length units in all, so that the buffers are not moved while
    // they grow (untouched room costs no memory).
    void Reserve(std::size_t count, std::size_t length) {
        texts_.reserve(count);
        units_.reserve(length);
    }
    const std::vector<Text>& texts() const { return texts_; }
    const char16_t* units() const { return units_.data(); }
    std::u16string_view View(const Text& t) const { return {units_.data() + t.offset, t.length}; }

private:
    static std::uint32_t Hash(std::uint32_t tag, std::u16string_view text) {
        std::uint64_t h = 14695981039346656037ull ^ tag;  // FNV-1a
        for (char16_t c : text) h = (h ^ c) * 1099511628211ull;
        return std::uint32_t(h ^ (h >> 32));
    }
    void Grow() {
        slots_.assign(slots_.empty() ? 64 : 2 * slots_.size(), 0);
        const std::size_t mask = slots_.size() - 1;
        for (std::uint32_t n = 0; n < texts_.size(); ++n) {
            std::size_t s = texts_[n].hash & mask;
            while (slots_[s] != 0) s = (s + 1) & mask;
            slots_[s] = std::uint64_t{texts_[n].hash} << 32 | (n + 1);
        }
    }
    std::vector<Text> texts_;
    std::vector<char16_t> units_;
    std::vector<std::uint64_t> slots_;  // hash << 32 | number + 1; 0 empty
};

// A text of the buffer with its units [4 depth, 4 depth + 4) as one number, 0 past its end:
// no unit of a field's text is 0, so the numbers order as the units do, shorter first.
struct Keyed {
    std::uint64_t chunk;
    std::uint32_t offset, length;
};

std::uint64_t ChunkAt(const char16_t* units, const Keyed& k, std::size_t depth) {
    std::uint64_t chunk = 0;
    for (std::size_t i = 4 * depth; i < 4 * depth + 4; ++i) {
        chunk = chunk << 16 | (i < k.length ? units[k.offset + i] : 0u);
    }
    return chunk;
}

// Sorts distinct texts that share their first 4 depth units into descending code-unit order:
// a three-way radix quicksort on four units at a time, which reads each text's units about
// once instead of in every comparison.
void SortDescending(Keyed* texts, std::size_t n, std::size_t depth, const char16_t* units) {
    while (n > 1) {
        if (n < 16) {
            std::sort(texts, texts + n, [&](const Keyed& a, const Keyed& b) {
                if (a.chunk != b.chunk) return a.chunk > b.chunk;
                const std::u16string_view x(units + a.offset, a.length);
                const std::u16string_view y(units + b.offset, b.length);
                const std::size_t from = 4 * depth + 4;
                return x.substr(std::min(from, x.size())) > y.substr(std::min(from, y.size()));
            });
            return;
        }
        const std::uint64_t a = texts[0].chunk, b = texts[n / 2].chunk, c = texts[n - 1].chunk;
        const std::uint64_t pivot = std::max(std::min(a, b), std::min(std::max(a, b), c));
        // [0, greater) above the pivot, [greater, less) at it, [less, n) below it.
        std::size_t greater = 0, i = 0, less = n;
        while (i < less) {
            if (texts[i].chunk > pivot) {
                std::swap(texts[greater++], texts[i++]);
            } else if (texts[i].chunk < pivot) {
                std::swap(texts[i], texts[--less]);
            } else {
                ++i;
            }
        }
        if ((pivot & 0xFFFF) != 0) {  // the texts at the pivot go on past these four units
            for (std::size_t k = greater; k < less; ++k) {
                texts[k].chunk = ChunkAt(units, texts[k], depth + 1);
            }
            SortDescending(texts + greater, less - greater, depth + 1, units);
        }
        // The smaller side by recursion, the larger one by the loop.
        if (greater < n - less) {
            SortDescending(texts, greater, depth, units);
            texts += less;
            n -= less;
        } else {
            SortDescending(texts + less, n - less, depth, units);
            n = greater;
        }
    }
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

// The lists of a full build, made apart from the application object so that it may run beside
// the window's start.
struct HistorySet {
    HistoryList places, counterparts;
    std::vector<MemoHistory> memos;
};

namespace {

// The distinct texts of a buffer (the numbers of those wanted), in descending code-unit order.
HistoryList SortedTexts(const DistinctTexts& texts, std::vector<Keyed>& keyed) {
    for (Keyed& k : keyed) k.chunk = ChunkAt(texts.units(), k, 0);
    SortDescending(keyed.data(), keyed.size(), 0, texts.units());
    HistoryList list;
    for (const Keyed& k : keyed) list.emplace_back(texts.units() + k.offset, k.length);
    return list;
}

// The first 30 distinct names met from the newest entry that has one, sorted: the place or
// counterpart list as the walk leaves it at start, found without walking further.
template <typename Has, typename Name>
HistoryList FirstNames(const EntryList& entries, Has has, Name name) {
    std::vector<std::u16string_view> names;
    for (auto it = entries.rbegin(); it != entries.rend() && names.size() < kHistoryStartLimit;
         ++it) {
        if (has(*it)) MeetName(names, name(*it));
    }
    return SortedHistory(names);
}

HistoryList PlacesOf(const EntryList& entries) {
    return FirstNames(
        entries, [](const DatRecord& e) { return IsCashOrCard(e) && e.place[0] != 0; },
        [](const DatRecord& e) { return FieldText(e.place); });
}

HistoryList CounterpartsOf(const EntryList& entries) {
    // An empty counterpart is a name like any other.
    return FirstNames(
        entries, [](const DatRecord& e) { return IsLendOrBorrow(e); },
        [](const DatRecord& e) { return FieldText(e.counterpart); });
}

// The memos of one category name as the full build gives them to every element of that name
// (and nothing else gives them an order): one pass, then a sort of those alone.
HistoryList MemosOf(const EntryList& entries, std::u16string_view category) {
    // FieldText(e.category) == category, without measuring every entry's field first.
    constexpr std::size_t kField = std::size(DatRecord{}.category);
    const std::size_t n = category.size();
    const auto named = [&](const DatRecord& e) {
        return n <= kField && std::equal(category.begin(), category.end(), e.category) &&
               (n == kField || e.category[n] == 0);
    };
    DistinctTexts memos;
    for (const DatRecord& e : entries) {
        if (named(e) && KeepsMemo(e)) memos.Insert(0, FieldText(e.memo));
    }
    std::vector<Keyed> keyed;
    keyed.reserve(memos.texts().size());
    for (const DistinctTexts::Text& t : memos.texts()) keyed.push_back({0, t.offset, t.length});
    return SortedTexts(memos, keyed);
}

// What feeding every entry from the newest through AddToHistory gives, without the walks:
// each list is gathered once, then sorted. False when stop was raised on the way (set is
// then partial).
bool BuildHistorySet(const EntryList& entries, const std::vector<std::u16string>& expense,
                     const std::vector<std::u16string>& income, HistorySet& set,
                     const std::atomic<bool>* stop) {
    const auto stopped = [stop] { return stop && stop->load(std::memory_order_relaxed); };
    // The memos of each distinct category name (its number in names); every element of that
    // name gets them all.
    DistinctTexts names, memos;
    memos.Reserve(entries.size(), entries.size() * (std::size(DatRecord{}.memo) - 1));
    std::vector<std::uint32_t> elementNames;
    for (const std::vector<std::u16string>* group : {&expense, &income}) {
        for (const std::u16string& name : *group)
            elementNames.push_back(names.Insert(0, name).first);
    }

    std::vector<std::u16string_view> places, counterparts;
    std::size_t walked = 0;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (++walked % 4096 == 0 && stopped()) return false;
        const DatRecord& e = *it;
        if (IsCashOrCard(e) && e.place[0] != 0) MeetName(places, FieldText(e.place));
        if (KeepsMemo(e)) {
            // A name that is no category gets an element of its own, in the order met.
            const auto [name, fresh] = names.Insert(0, FieldText(e.category));
            if (fresh) elementNames.push_back(name);
            memos.Insert(name, FieldText(e.memo));
        }
        if (IsLendOrBorrow(e)) MeetName(counterparts, FieldText(e.counterpart));
    }
    set.places = SortedHistory(places);
    set.counterparts = SortedHistory(counterparts);

    std::vector<std::vector<Keyed>> memosOf(names.texts().size());
    for (const DistinctTexts::Text& t : memos.texts())
        memosOf[t.tag].push_back({0, t.offset, t.length});
    std::vector<HistoryList> lists(memosOf.size());
    for (std::size_t name = 0; name < memosOf.size(); ++name) {
        if (stopped()) return false;
        lists[name] = SortedTexts(memos, memosOf[name]);
    }

    // The last element of a name takes its list; any before it (an expense and an income
    // category of one name) copy it.
    std::vector<std::size_t> lastElement(lists.size());
    for (std::size_t i = 0; i < elementNames.size(); ++i) lastElement[elementNames[i]] = i;
    set.memos.clear();
    set.memos.reserve(elementNames.size());
    for (std::size_t i = 0; i < elementNames.size(); ++i) {
        MemoHistory& h = set.memos.emplace_back();
        h.name = names.View(names.texts()[elementNames[i]]);
        HistoryList& list = lists[elementNames[i]];
        h.memos = lastElement[elementNames[i]] == i ? std::move(list) : list;
    }
    return true;
}

}  // namespace

// A full build on a thread of its own: it reads the entries and a copy of the category names,
// and writes only its own set. Adding, replacing and removing entries ask for the histories
// (joining it) first; what changes entries in place meanwhile (a loan's settled flag, a card
// entry's bill date) touches no byte the build reads (kind, subKind, place, category, memo,
// and a lend's or borrow's counterpart).
struct CLedgerApp::HistoryBuild {
    std::vector<std::u16string> expense, income;
    // First of all, the memos a new-entry screen opens with (its cash page shows the first
    // expense category): ready before the page asks, when the screen is opened at once.
    bool first = false;
    HistoryList firstMemos;
    std::atomic<bool> firstDone{false};
    HistorySet set;
    std::atomic<bool> stop{false};
    std::atomic<bool> done{false};
    bool complete = false;
    std::thread thread;

    ~HistoryBuild() {
        stop = true;
        if (thread.joinable()) thread.join();
    }
};

void CLedgerApp::StartHistoryBuild() {
    StopHistoryBuild();
    auto build = std::make_shared<HistoryBuild>();
    build->expense = expenseCategories.names;
    build->income = incomeCategories.names;
    build->first = !build->expense.empty();
    HistoryBuild* b = build.get();
    try {
        b->thread = std::thread([this, b] {
            if (b->first) b->firstMemos = MemosOf(entries, b->expense.front());
            b->firstDone.store(true, std::memory_order_release);
            b->firstDone.notify_all();
            b->complete = BuildHistorySet(entries, b->expense, b->income, b->set, &b->stop);
            b->done.store(true, std::memory_order_release);
        });
    } catch (const std::system_error&) {
        return;  // no thread to be had: the histories are built when first needed
    }
    historyBuild_ = std::move(build);
}

void CLedgerApp::StopHistoryBuild() { historyBuild_.reset(); }

void CLedgerApp::AdoptHistories(HistorySet&& set) {
    placeIndex_.Reset();
    counterpartIndex_.Reset();
    memoIndexes_.clear();
    placeHistory = std::move(set.places);
    counterpartHistory = std::move(set.counterparts);
    memoHistory = std::move(set.memos);
    placesAsked_.reset();
    counterpartsAsked_.reset();
    memosAsked_.clear();
    historiesBuilt_ = true;
}

void CLedgerApp::ForgetHistories() {
    StopHistoryBuild();
    AdoptHistories({});
    historiesBuilt_ = false;
}

void CLedgerApp::BuildHistories() {
    StopHistoryBuild();
    HistorySet set;
    BuildHistorySet(entries, expenseCategories.names, incomeCategories.names, set, nullptr);
    AdoptHistories(std::move(set));
}

void CLedgerApp::EnsureHistories() {
    if (historiesBuilt_ || services_.histories == Services::Histories::Never ||
        services_.histories == Services::Histories::AtStart) {
        return;
    }
    if (historyBuild_) {
        const std::shared_ptr<HistoryBuild> build = std::move(historyBuild_);
        if (build->thread.joinable()) build->thread.join();
        if (build->complete) {
            AdoptHistories(std::move(build->set));
            return;
        }
    }
    BuildHistories();
}

bool CLedgerApp::HistoriesReady() {
    if (!historiesBuilt_ && historyBuild_ && historyBuild_->done.load(std::memory_order_acquire)) {
        EnsureHistories();
    }
    // An object that keeps none has its (empty) lists as they are.
    return historiesBuilt_ || services_.histories == Services::Histories::Never;
}

const HistoryList& CLedgerApp::PlaceHistory() {
    if (HistoriesReady()) return placeHistory;
    if (!placesAsked_) placesAsked_ = PlacesOf(entries);
    return *placesAsked_;
}

const HistoryList& CLedgerApp::CounterpartHistory() {
    if (HistoriesReady()) return counterpartHistory;
    if (!counterpartsAsked_) counterpartsAsked_ = CounterpartsOf(entries);
    return *counterpartsAsked_;
}

const HistoryList& CLedgerApp::MemoHistoryOf(std::u16string_view category) {
    const auto named = [&](const MemoHistory& h) { return h.name == category; };
    if (HistoriesReady()) {
        static const HistoryList kNone;
        const auto found = std::find_if(memoHistory.begin(), memoHistory.end(), named);
        return found != memoHistory.end() ? found->memos : kNone;
    }
    const auto found = std::find_if(memosAsked_.begin(), memosAsked_.end(), named);
    if (found != memosAsked_.end()) return found->memos;
    if (historyBuild_ && historyBuild_->first && historyBuild_->expense.front() == category) {
        // The thread began with this list: waiting for it is sooner than a pass of our own.
        historyBuild_->firstDone.wait(false, std::memory_order_acquire);
        historyBuild_->first = false;  // taken: kept from now on among the lists asked for
        return memosAsked_
            .emplace_back(
                MemoHistory{std::u16string(category), std::move(historyBuild_->firstMemos)})
            .memos;
    }
    return memosAsked_
        .emplace_back(MemoHistory{std::u16string(category), MemosOf(entries, category)})
        .memos;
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

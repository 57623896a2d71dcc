// The histories as start-up builds them and later entries feed them, against the entry-by-entry
// rule written out plainly here: every entry fed from the newest, every text walked into its
// sorted list from the first element.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <list>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/CLedgerApp.h"
#include "core/DataFile.h"
#include "core/HistoryIndex.h"
#include "tests/core/LedgerBuilder.h"

namespace kov {
namespace {

using Texts = std::list<std::u16string>;
using MemoLists = std::vector<std::pair<std::u16string, Texts>>;

// Before the first smaller element; nothing when an equal one comes first; else at the end.
int WalkIn(Texts& list, const std::u16string& text) {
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

struct Histories {
    Texts places, counterparts;
    MemoLists memos;
};

// The rule entry by entry: start with one element per expense, then income category, and
// feed every entry from the newest with the limit of 30.
class Reference {
public:
    explicit Reference(const CLedgerApp& app) {
        for (const auto* group : {&app.expenseCategories, &app.incomeCategories}) {
            for (const std::u16string& name : group->names) h.memos.push_back({name, {}});
        }
        for (auto it = app.entries.rbegin(); it != app.entries.rend(); ++it) Feed(*it, 30);
    }
    void Feed(const DatRecord& e, std::size_t limit = SIZE_MAX) {
        const bool cashOrCard = e.kind == kCash || e.kind == kCard;
        const bool lendOrBorrow = e.kind == kLoan && (e.subKind == 0 || e.subKind == 1);
        if (cashOrCard && GetText(e.place) != u"" && h.places.size() < limit) {
            WalkIn(h.places, GetText(e.place));
        }
        if ((e.kind == kCash || e.kind == kCard || e.kind == kAccount || lendOrBorrow) &&
            GetText(e.memo) != u"") {
            bool found = false;
            for (auto& [name, memos] : h.memos) {
                if (name == GetText(e.category)) {
                    WalkIn(memos, GetText(e.memo));
                    found = true;
                }
            }
            if (!found) h.memos.push_back({GetText(e.category), {GetText(e.memo)}});
        }
        if (lendOrBorrow && h.counterparts.size() < limit) {
            WalkIn(h.counterparts, GetText(e.counterpart));
        }
    }
    Histories h;
};

void ExpectSame(const CLedgerApp& app, const Histories& expected) {
    EXPECT_EQ(app.placeHistory, expected.places);
    EXPECT_EQ(app.counterpartHistory, expected.counterparts);
    MemoLists memos;
    for (const MemoHistory& m : app.memoHistory) memos.push_back({m.name, m.memos});
    ASSERT_EQ(memos.size(), expected.memos.size());
    for (std::size_t i = 0; i < memos.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(memos[i], expected.memos[i]);
    }
}

std::u16string Numbered(std::u16string_view stem, unsigned n) {
    return std::u16string(stem) + platform::FromUtf8(std::to_string(n));
}

// Entries of every kind with texts from pools of several sizes: most memos new, some repeated;
// empty texts; more than 30 places and counterparts; categories that are none of the ledger's;
// texts that order differently by code unit than by code point.
class EntrySource {
public:
    explicit EntrySource(unsigned seed) : rng_(seed) {}
    DatRecord Next() {
        static const std::u16string_view kCategories[] = {
            u"식비",     u"교통비",   u"급여", u"같은이름",
            u"현금출금", u"없는분류", u"",     u"가나다라마바사아자차카타파하거너"};
        static const std::u16string_view kOddTexts[] = {u"\uFFFD", u"\U0001F600", u"가", u"가나",
                                                        u"A",      u"a",          u" "};
        static const EntryKind kKinds[] = {kCash, kCard, kAccount, kLoan};
        test::EntryMaker e(kKinds[Roll(4)], int(Roll(4)), int(Roll(100000)));
        e.Category(kCategories[Roll(std::size(kCategories))]);
        e.Place(Roll(5) == 0 ? u"" : Numbered(u"장소", Roll(45)));
        switch (Roll(7)) {
            case 0:
                e.Memo(u"");
                break;
            case 3:  // alike in their first 13 units
                e.Memo(Numbered(u"앞부분이 같은 긴 메모 ", Roll(300000)));
                break;
            case 1:
                e.Memo(Numbered(u"메모", Roll(20)));
                break;
            case 2:
                e.Memo(kOddTexts[Roll(std::size(kOddTexts))]);
                break;
            default:
                e.Memo(Numbered(u"하나뿐인 메모 ", ++unique_));
                break;
        }
        e.Counterpart(Roll(6) == 0 ? u"" : Numbered(u"사람", Roll(40)));
        return e;
    }
    unsigned Roll(std::size_t n) { return unsigned(rng_() % n); }

private:
    std::mt19937 rng_;
    unsigned unique_ = 0;
};

TEST(HistoriesTest, BuildGivesWhatFeedingEachEntryFromTheNewestGives) {
    const struct {
        const char* name;
        int entries;
        test::Names expense, income;
    } cases[] = {
        {"no entries", 0, {u"식비"}, {u"급여"}},
        {"a few", 12, {u"식비", u"교통비"}, {u"급여"}},
        {"many, one name an expense and an income category",
         4000,
         {u"식비", u"같은이름", u"교통비"},
         {u"급여", u"같은이름"}},
        {"no categories at all", 800, {}, {}},
        // The category names an entry can carry are cut to 15 units; this one never matches.
        {"a category longer than an entry's field", 500, {u"가나다라마바사아자차카타파하거너"}, {}},
    };
    unsigned seed = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestLedger ledger;
        ledger->expenseCategories.names = c.expense;
        ledger->incomeCategories.names = c.income;
        EntrySource source(seed++);
        for (int i = 0; i < c.entries; ++i) ledger->entries.push_back(source.Next());
        ledger->BuildHistories();
        ExpectSame(*ledger, Reference(*ledger).h);
    }
}

TEST(HistoriesTest, StartUpBuildsThemFromTheFile) {
    test::TestLedger ledger;
    LedgerCollections file;
    file.expenseCategories.names = {u"식비", u"교통비"};
    file.incomeCategories.names = {u"급여", u"같은이름"};
    EntrySource source(7);
    for (int i = 0; i < 3000; ++i) file.entries.push_back(source.Next());
    std::filesystem::create_directories(ledger.Folder());
    ASSERT_TRUE(WriteLedgerFile(ledger.DataFile(), file));
    ASSERT_EQ(ledger.Start(), 0);
    ASSERT_EQ(ledger->entries.size(), 3000u);
    ExpectSame(*ledger, Reference(*ledger).h);
}

TEST(HistoriesTest, LaterEntriesGoWhereTheWalkPutsThem) {
    test::TestLedger ledger;
    ledger->expenseCategories.names = {u"식비", u"같은이름"};
    ledger->incomeCategories.names = {u"급여", u"같은이름"};
    EntrySource source(11);
    for (int i = 0; i < 1500; ++i) ledger->entries.push_back(source.Next());
    ledger->BuildHistories();
    Reference reference(*ledger);

    for (int i = 1; i <= 3000; ++i) {
        const DatRecord e = source.Next();
        ledger->FeedHistories(e);
        reference.Feed(e);
        // Now and then a list is changed by AddToHistory itself, behind the index.
        if (i % 97 == 0) {
            const std::u16string text = Numbered(u"직접 ", source.Roll(50));
            EXPECT_EQ(CLedgerApp::AddToHistory(ledger->placeHistory, text),
                      WalkIn(reference.h.places, text));
            EXPECT_EQ(CLedgerApp::AddToHistory(ledger->memoHistory.front().memos, text),
                      WalkIn(reference.h.memos.front().second, text));
        }
        if (i % 500 == 0) {
            SCOPED_TRACE(i);
            ExpectSame(*ledger, reference.h);
        }
    }
    // Without the start limit the lists outgrow 30.
    EXPECT_GT(ledger->placeHistory.size(), 30u);
    EXPECT_GT(ledger->counterpartHistory.size(), 30u);
}

// The index against the walk on lists it did not build, changed between adds, or out of order.
TEST(HistoryIndexTest, AddsAsTheWalkDoes) {
    enum Op { kAdd, kAddOther, kPushFront, kPushBack, kReplaceFront };
    struct Step {
        Op op;
        std::u16string text;
    };
    const struct {
        const char* name;
        Texts start;
        std::vector<Step> steps;
    } cases[] = {
        {"empty list", {}, {{kAdd, u"나"}, {kAdd, u"가"}, {kAdd, u"다"}, {kAdd, u"나"}}},
        {"built elsewhere",
         {u"다", u"나", u"가"},
         {{kAdd, u"라"}, {kAdd, u"가"}, {kAdd, u""}, {kAdd, u"나가"}, {kAdd, u""}}},
        {"changed behind the index",
         {u"나"},
         {{kAdd, u"다"},
          {kPushFront, u"하"},
          {kAdd, u"라"},
          {kPushBack, u"A"},
          {kAdd, u"가"},
          {kReplaceFront, u"힣"},
          {kAdd, u"하"}}},
        {"one index for two lists",
         {u"나"},
         {{kAdd, u"다"}, {kAddOther, u"다"}, {kAdd, u"가"}, {kAddOther, u"라"}, {kAdd, u"라"}}},
        // Not in descending order: the walk's own answer, wherever it lands.
        {"ascending", {u"가", u"나"}, {{kAdd, u"다"}, {kAdd, u"나"}, {kAdd, u"가"}, {kAdd, u"마"}}},
        {"a repeat", {u"나", u"나"}, {{kAdd, u"나"}, {kAdd, u"다"}, {kAdd, u"가"}}},
        {"code units, not code points",
         {u"\uFFFD"},
         {{kAdd, u"\U0001F600"}, {kAdd, u"\uFFFF"}, {kAdd, u"\U0001F600"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HistoryIndex index;
        HistoryList list(c.start), other{u"마", u"가"};
        Texts expected(c.start), expectedOther(other);
        for (const Step& s : c.steps) {
            switch (s.op) {
                case kAdd:
                    EXPECT_EQ(index.Add(list, s.text), WalkIn(expected, s.text));
                    break;
                case kAddOther:
                    EXPECT_EQ(index.Add(other, s.text), WalkIn(expectedOther, s.text));
                    break;
                case kPushFront:
                    list.push_front(s.text);
                    expected.push_front(s.text);
                    break;
                case kPushBack:
                    list.push_back(s.text);
                    expected.push_back(s.text);
                    break;
                case kReplaceFront:  // same length
                    list.pop_front();
                    list.push_front(s.text);
                    expected.pop_front();
                    expected.push_front(s.text);
                    break;
            }
            EXPECT_EQ(list, expected);
            EXPECT_EQ(other, expectedOther);
        }
    }
}

// An object on the ledger of the file, with the histories built when given.
void StartOn(test::TestLedger& ledger, const LedgerCollections& file,
             CLedgerApp::Services::Histories histories, std::size_t backgroundFrom = 0) {
    ledger.app = std::make_unique<CLedgerApp>(CLedgerApp::Services{
        &ledger.clock, &ledger.messages, ledger.tmp / "registry.reg",
        platform::FromUtf8(ledger.Folder().string()), histories, backgroundFrom});
    std::filesystem::create_directories(ledger.Folder());
    ASSERT_TRUE(WriteLedgerFile(ledger.DataFile(), file));
    ASSERT_EQ(ledger.Start(), 0);
}

// Built on first use (or in the background), the histories are those built at start, whatever
// comes first: a page, an added entry (placed among older ones, beyond the 30 places), a
// replaced or removed one.
TEST(HistoriesTest, BuiltOnFirstUseTheyAreThoseBuiltAtStart) {
    LedgerCollections file;
    file.expenseCategories.names = {u"식비", u"같은이름"};
    file.incomeCategories.names = {u"같은이름"};
    EntrySource source(3);
    for (int i = 0; i < 600; ++i) {
        DatRecord& e = file.entries.emplace_back(source.Next());
        e.month = 1 + i / 56;  // in date order
        e.day = 1 + i % 56 / 2;
    }
    const DatRecord added = test::EntryMaker(kCash, 1, 77, {2006, 2, 3})
                                .Category(u"식비")
                                .Place(u"가장 큰 장소 힣")
                                .Memo(u"새 메모");
    using Use = CLedgerApp::Services::Histories;
    using Step = void (*)(CLedgerApp&, const DatRecord&);
    const struct {
        const char* name;
        Step step;
    } cases[] = {
        {"a page asks", [](CLedgerApp& app, const DatRecord&) { app.EnsureHistories(); }},
        {"an entry is added",
         [](CLedgerApp& app, const DatRecord& e) { ASSERT_EQ(app.AddEntry(e), 0); }},
        {"an entry is replaced",
         [](CLedgerApp& app, const DatRecord& e) {
             ASSERT_EQ(app.ReplaceEntry(std::next(app.entries.begin(), 550), e), 0);
         }},
        {"an entry is removed",
         [](CLedgerApp& app, const DatRecord&) {
             app.RemoveEntry(std::prev(app.entries.end(), 3));
         }},
    };
    for (const auto& [use, useName] : {std::pair{Use::OnFirstUse, "on first use"},
                                       std::pair{Use::InBackground, "in the background"}})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + useName);
            test::TestLedger atStart, onFirstUse;
            StartOn(atStart, file, Use::AtStart);
            StartOn(onFirstUse, file, use);
            ASSERT_EQ(atStart->placeHistory.size(), 30u);
            EXPECT_TRUE(onFirstUse->placeHistory.empty());
            EXPECT_TRUE(onFirstUse->memoHistory.empty());
            c.step(*atStart, added);
            c.step(*onFirstUse, added);
            Histories built;
            built.places = atStart->placeHistory;
            built.counterparts = atStart->counterpartHistory;
            for (const MemoHistory& m : atStart->memoHistory)
                built.memos.push_back({m.name, m.memos});
            ExpectSame(*onFirstUse, built);
            // And fed alike from then on.
            const DatRecord later =
                test::EntryMaker(kLoan, 1, 5).Counterpart(u"힣힣").Memo(u"나중");
            ASSERT_EQ(atStart->AddEntry(later), 0);
            ASSERT_EQ(onFirstUse->AddEntry(later), 0);
            EXPECT_EQ(onFirstUse->counterpartHistory, atStart->counterpartHistory);
            EXPECT_EQ(onFirstUse->memoHistory.back().memos, atStart->memoHistory.back().memos);
        }
}

// The memos a page finds under a name: those of the first element of that name, or none.
Texts MemosNamed(const Histories& h, const std::u16string& name) {
    for (const auto& [n, memos] : h.memos) {
        if (n == name) return memos;
    }
    return {};
}

// Before the histories are built, the lists a page asks for are built alone, and read as the
// built ones: for every name a page may ask by (the categories, names only entries carry,
// "" of the loans, a name cut off in the entries, one nobody uses), asked more than once.
TEST(HistoriesTest, ListsAskedForBeforeTheBuildAreTheBuiltOnes) {
    LedgerCollections file;
    file.expenseCategories.names = {u"식비", u"같은이름", u"교통비"};
    file.incomeCategories.names = {u"같은이름", u"급여"};
    EntrySource source(5);
    for (int i = 0; i < 4000; ++i) file.entries.push_back(source.Next());
    const std::vector<std::u16string> asked = {u"식비",
                                               u"같은이름",
                                               u"급여",
                                               u"현금출금",
                                               u"없는분류",
                                               u"",
                                               u"가나다라마바사아자차카타파하거너",
                                               u"아무도 쓰지 않는 이름",
                                               u"식비"};
    using Use = CLedgerApp::Services::Histories;
    const struct {
        const char* useName;
        Use use;
        std::size_t backgroundFrom;
        bool built;  // whether the lists asked for may have come from a whole build
    } uses[] = {
        {"on first use", Use::OnFirstUse, 0, false},
        {"in the background", Use::InBackground, 0, true},
        {"in the background, a ledger too small for it", Use::InBackground, 4001, false},
    };
    for (const auto& [useName, use, backgroundFrom, built] : uses) {
        SCOPED_TRACE(useName);
        test::TestLedger ledger;
        StartOn(ledger, file, use, backgroundFrom);
        const Histories expected = Reference(*ledger).h;
        const auto expectAsked = [&] {
            EXPECT_EQ(ledger->PlaceHistory(), expected.places);
            EXPECT_EQ(ledger->CounterpartHistory(), expected.counterparts);
            for (const std::u16string& name : asked) {
                SCOPED_TRACE(platform::ToUtf8(name));
                EXPECT_EQ(ledger->MemoHistoryOf(name), MemosNamed(expected, name));
            }
        };
        expectAsked();
        expectAsked();  // kept from the first time
        // Asking built no more than was asked.
        if (!built) {
            EXPECT_TRUE(ledger->memoHistory.empty());
        }
        ledger->EnsureHistories();
        ExpectSame(*ledger, expected);
        expectAsked();
    }
}

// The background build begins with the memos of the first expense category, which a page
// asking at once takes from it (waiting for them) while the rest is still being built: the
// lists a page built alone would show (those are held to the rule above).
TEST(HistoriesTest, TheFirstPagesMemosComeFromTheBackgroundBuild) {
    LedgerCollections file;
    file.expenseCategories.names = {u"식비", u"교통비"};
    EntrySource source(13);
    for (int i = 0; i < 150000; ++i) file.entries.push_back(source.Next());
    test::TestLedger background, alone;
    StartOn(alone, file, CLedgerApp::Services::Histories::OnFirstUse);
    StartOn(background, file, CLedgerApp::Services::Histories::InBackground);
    for (const std::u16string name : {u"식비", u"교통비", u"식비"}) {
        SCOPED_TRACE(platform::ToUtf8(name));
        EXPECT_EQ(background->MemoHistoryOf(name), alone->MemoHistoryOf(name));
    }
    background->EnsureHistories();
    alone->EnsureHistories();
    EXPECT_EQ(background->memoHistory.front().memos, alone->memoHistory.front().memos);
}

// A ledger read again while the background build runs gets the histories of what was read.
TEST(HistoriesTest, AReloadStartsTheBuildAfresh) {
    LedgerCollections first, second;
    first.expenseCategories.names = second.expenseCategories.names = {u"식비"};
    EntrySource source(9);
    for (int i = 0; i < 20000; ++i) first.entries.push_back(source.Next());
    for (int i = 0; i < 300; ++i) second.entries.push_back(source.Next());
    test::TestLedger ledger;
    StartOn(ledger, first, CLedgerApp::Services::Histories::InBackground);
    ASSERT_TRUE(WriteLedgerFile(ledger.DataFile(), second));
    ASSERT_EQ(ledger->ReloadLedger(), 0);
    ASSERT_EQ(ledger->entries.size(), 300u);
    ledger->EnsureHistories();
    ExpectSame(*ledger, Reference(*ledger).h);
}

TEST(HistoriesTest, AnObjectThatKeepsNoHistoriesNeitherBuildsNorFeedsThem) {
    test::TestLedger ledger;
    LedgerCollections file;
    file.expenseCategories.names = {u"식비"};
    file.entries = {test::EntryMaker(kCash, 1, 100).Category(u"식비").Place(u"시장").Memo(u"점심"),
                    test::EntryMaker(kLoan, 0, 100).Counterpart(u"철수").Memo(u"빌려줌")};
    StartOn(ledger, file, CLedgerApp::Services::Histories::Never);
    ledger->EnsureHistories();  // only on first use
    EXPECT_TRUE(ledger->placeHistory.empty());
    EXPECT_TRUE(ledger->counterpartHistory.empty());
    EXPECT_TRUE(ledger->memoHistory.empty());
    ASSERT_EQ(ledger->AddEntry(test::EntryMaker(kCash, 1, 5).Place(u"가게").Memo(u"간식")), 0);
    EXPECT_TRUE(ledger->placeHistory.empty());
    EXPECT_TRUE(ledger->memoHistory.empty());

    // Asked for, they are built and fed from then on.
    ledger->BuildHistories();
    ASSERT_EQ(ledger->AddEntry(test::EntryMaker(kCash, 1, 6).Place(u"빵집").Memo(u"빵")), 0);
    EXPECT_EQ(ledger->placeHistory, (Texts{u"시장", u"빵집", u"가게"}));
    EXPECT_EQ(ledger->counterpartHistory, Texts{u"철수"});
}

}  // namespace
}  // namespace kov

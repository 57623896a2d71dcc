#pragma once
// The one application object: the ledger's collections, the settings, start-up and saving.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/Billing.h"
#include "core/DataFile.h"
#include "core/Format.h"
#include "core/HistoryIndex.h"
#include "core/Summaries.h"
#include "platform/Clock.h"
#include "platform/FileOps.h"
#include "platform/InstanceLock.h"
#include "platform/Messages.h"
#include "settings/SettingsStore.h"

namespace kov {

inline constexpr char kDataFileName[] = "Money.Dat";
inline constexpr char kBackupFileName[] = "Money.Bak";
inline constexpr char kOldFileName[] = "Money.Old";          // kept by a restore
inline constexpr char kDamagedFileName[] = "Money.Damaged";  // kept by a repair

// The modes of CLedgerApp::SaveLedger.
inline constexpr int kSaveAppend = 0;           // append the last entry
inline constexpr int kSaveRewrite = 1;          // rewrite, and mirror into the backup
inline constexpr int kSaveRewriteNoMirror = 2;  // rewrite Money.Dat only

// The result of adding, replacing or removing an entry (and of cancelling a check-card
// purchase) that would take an account's stored balance past the int32 range: refused,
// nothing changed.
inline constexpr int kBalanceOutOfRange = -4;
inline constexpr std::u16string_view kBalanceRangeMessage =
    u"계좌 잔액이 표시할 수 있는 범위(±2,147,483,647원)를 넘습니다";

using EntryNode = EntryList::iterator;

// What AddEntry stored: result 0 and the node that holds the entry now, or -1 (refused,
// nothing changed) and entries.end(). It compares as its result code, the int it once was.
struct AddedEntry {
    int result = -1;
    EntryNode node{};
    friend bool operator==(const AddedEntry& added, int code) { return added.result == code; }
};

// What ReplaceEntry does with the collects and repays of a lend or borrow it replaces.
enum class LoanLinks {
    // They follow the edited loan: their memos take its new identity text and keep their
    // settled state, and the loan keeps its own. Only for an edit that keeps the loan's kind,
    // counterpart and amount (KeepsLoanIdentity); another edit of a loan that has them is
    // refused (-3, nothing changed).
    Relink,
    // They go with the loan as it was, their effects undone.
    Remove,
};

// What an edit of stored entries changed (RemoveEntry, ReplaceEntry, ToggleCancelled,
// ShiftBillMonth), for the screens to follow with their rows and totals. It compares as its
// result code.
struct EntryChange {
    // 0; -1 refused (a duplicate, a read-only ledger: after the message); -2 no entry given;
    // -3 not that kind of change (no card purchase, a relink the edit does not allow): no
    // message, nothing changed; kBalanceOutOfRange (after its message).
    int result = 0;
    // The node that holds the new or changed entry; entries.end() after a removal.
    EntryNode stored{};
    // Copies of the entries taken out or changed, in ledger order, as they were before, their
    // effects already undone: the one asked for (or replaced) first, then the collects and
    // repays that went with it.
    std::vector<DatRecord> removed;
    // ReplaceEntry with LoanLinks::Relink: the collects and repays that now name the new loan.
    std::vector<EntryNode> relinked;
    // Loans a removed collect or repay set open again (settled 0).
    std::vector<EntryNode> reopened;
    // ReplaceEntry: the new collect's or repay's settled state went to its loan, also when the
    // replacement was then refused.
    bool loanSettled = false;
    bool loansRebuilt = false;  // lentLoans and borrowedLoans were built again
    // Money.Dat holds what changed; false when nothing changed, or when the save failed (said
    // by SaveLedger; the change stays in memory and the next save writes the file whole).
    bool saved = false;
    friend bool operator==(const EntryChange& change, int code) { return change.result == code; }
};

struct MemoHistory {
    std::u16string name;  // category name ("" gathers the loan memos)
    HistoryList memos;
};

struct HistorySet;

// How StartUp takes the data folder.
struct LedgerFolderUse {
    // Reading only: no lock is taken and nothing is created or cleaned, so that a program
    // holding the folder (the window) is never stood in the way of; what its last save left
    // is read (saves are whole renames and flushed appends). Without a Money.Dat the
    // folder is taken as a writer takes it, when create allows.
    bool share = false;
    // A missing folder or Money.Dat is created, the ledger with the default categories.
    bool create = true;
};

class CLedgerApp : public LedgerCollections {
public:
    struct Services {
        platform::Clock* clock = nullptr;
        platform::MessageSink* messages = nullptr;
        std::filesystem::path registryFile;
        std::u16string programFolder;  // default data and backup folder
        // When the history lists are built: only the entry pages show them, so the window
        // builds them beside its start and the command-line tool not at all.
        enum class Histories {
            AtStart,  // by StartUp
            // By EnsureHistories, which is called before the first entry is added or removed;
            // until then a page's list (PlaceHistory, ...) is built alone when it asks.
            OnFirstUse,
            // As OnFirstUse, and the whole set is built on a thread from start-up on, so that
            // EnsureHistories mostly finds it done.
            InBackground,
            Never,  // only when BuildHistories is called
        };
        Histories histories = Histories::AtStart;
        // InBackground: the thread only for a ledger of at least this many entries. A smaller
        // one builds its lists on first use in a few milliseconds, which is less than a thread
        // beside the window's start costs that start.
        std::size_t backgroundFrom = 0;
    };

    // Results of StartUp besides 0.
    static constexpr int kFolderInUse = -1;     // another instance owns the data folder
    static constexpr int kDataUnreadable = -2;  // Money.Dat exists but cannot be read
    static constexpr int kFolderUnusable = -3;  // the data folder cannot be created
    static constexpr int kLocked = -4;          // the gate refused: the data folder is untouched
    // A stored folder cannot be used (settingsStore().damage() says which and why) and no
    // folderOverride was given: no folder was looked at, and the caller tells of the folders.
    static constexpr int kSettingsDamaged = -5;
    // The folder holds no Money.Dat and FolderUse::create was false: nothing was created, and
    // the caller says it its own way.
    static constexpr int kNoLedger = -6;

    using FolderUse = LedgerFolderUse;

    // Why this run may not write Money.Dat.
    enum class ReadOnly {
        No,
        Damaged,     // Money.Dat did not read cleanly to its end: writing would lose bytes
        FolderOnly,  // the data folder cannot be written (a read-only medium): reading only
        NoLocking,   // the file system cannot lock, so nobody could be kept out: reading only
        Shared,      // opened with FolderUse::share: reading only
    };

    explicit CLedgerApp(Services services);
    ~CLedgerApp();
    CLedgerApp(const CLedgerApp&) = delete;
    CLedgerApp& operator=(const CLedgerApp&) = delete;

    // Reads the settings, takes the data folder, loads Money.Dat (or writes a new one with the
    // default categories when there is none), adds the built-in categories and builds the
    // histories. folderOverride, when not empty, is used as data and backup folder for this run
    // only. gate, when given, runs right after the settings are read (a password check): when
    // it returns false the result is kLocked and the data folder is not even looked at.
    // 0, or one of the results above after a message (kLocked: none); nothing is written then.
    // A Money.Dat that does not read cleanly, or a folder that cannot be written, still starts
    // (0) but read-only (readOnly(), without a message: the caller says it its own way).
    // use: see FolderUse; the window takes the folder as a writer and creates what is missing.
    int StartUp(const std::u16string& folderOverride = {}, const std::function<bool()>& gate = {},
                FolderUse use = {});
    // After a shared start: another program held the folder's lock when it was read.
    bool heldElsewhere() const { return heldElsewhere_; }
    // Reads Money.Dat of the stored data folder on a thread of its own, so that a window reads
    // its ledger while it starts. The next StartUp takes that read in place of its own only when
    // it reads the same file and finds it unchanged since (the same size, times and inode before
    // the read, after it and then); nothing else is read or decided early, and nothing written.
    void ReadAhead();
    // Releases the data folder and closes the settings.
    void ShutDown();

    // Reads the settings and tells what of them could not be read.
    void LoadSettings();
    // mode: kSaveAppend, kSaveRewrite or kSaveRewriteNoMirror.
    // Money.Dat is written first and mirrored into Money.Bak only once it holds the ledger.
    // 0 when Money.Dat was written, also when its mirror then failed (said in a message,
    // BackupBehind() afterwards); -1 when Money.Dat could not be written (memory unchanged) or
    // the ledger is read-only (said in a message).
    int SaveLedger(int mode);
    // Notes a change of the collections made in place (an entry removed, replaced or edited
    // where it stands) before it is saved: until a whole rewrite, a save appends nothing onto
    // Money.Dat or its mirror, which still hold the entries as they were.
    void MarkUnsaved();
    // True, after the message, when the ledger is read-only: a change is refused up front.
    bool RefusedReadOnly();
    // True while Money.Dat lacks such a change, or the last save of it failed.
    bool RewritePending() const { return dataPending_; }
    // True when the last mirrored save wrote Money.Dat but not Money.Bak; the next mirror
    // rewrites the backup whole.
    bool BackupBehind() const { return backupBehind_; }

    ReadOnly readOnly() const { return readOnly_; }
    // How Money.Dat read at start (or at the last reload).
    const ReadReport& loadReport() const { return loadReport_; }
    // Where and how Money.Dat is damaged, and that it is opened read-only; "" when it is not.
    std::u16string DamageMessage() const;
    // Why a save is refused ("" when it is not).
    std::u16string ReadOnlyMessage() const;
    // What a start read-only because the file system cannot lock tells the user.
    std::u16string NoLockingMessage() const;
    // Salvages Money.Dat by the records' own tags: keeps the damaged file as Money.Damaged
    // (Money.Damaged.1, ... when that exists), writes the recovered ledger in its place and
    // takes it. 0, or -1 after a message (nothing changed).
    int RepairLedger(SalvageReport& report, std::filesystem::path& keptAs);

    void BuildDefaultCategories();
    void RebuildCategoryLists();
    void RebuildLoanLists();
    // The loan lists as RebuildLoanLists would make them after the entry at node was added,
    // or the settled state of the loan changed, without walking every entry.
    void FollowAddedLoan(EntryNode node);
    void FollowSettledLoan(EntryNode loan);
    // Fills the histories from the entries, as if each were fed from the newest with a limit of
    // 30 places and 30 counterparts, in O(n log n).
    void BuildHistories();
    // Builds the histories when they are built on first use and not built yet (or takes what
    // the background build made): what StartUp would have built, since nothing changed the
    // entries before. Adding, replacing and removing an entry call it first; so must a screen
    // before it changes the entries itself.
    void EnsureHistories();
    // The lists an entry page shows: the histories' own once built; before that each list is
    // built alone when first asked (the same texts, from the entries as start-up read them).
    // Valid until the next call that changes the histories or the entries.
    const HistoryList& PlaceHistory();
    const HistoryList& CounterpartHistory();
    // The memos of the first element of that name, none when there is no such element.
    const HistoryList& MemoHistoryOf(std::u16string_view category);
    // Puts an entry's place, counterpart and memo into the history lists; the place and
    // counterpart lists grow only while shorter than limit (no limit after start-up). Nothing
    // while the histories are not built.
    void FeedHistories(const DatRecord& entry, std::size_t limit = SIZE_MAX);
    // Inserts text keeping the list in descending code-unit order: 0, or -1 when present.
    static int AddToHistory(std::list<std::u16string>& list, const std::u16string& text);

    // --- Entries (Transactions.cpp) ---
    // Adds an entry: refuses a duplicate ("동일한 데이터가 존재합니다", -1) and one that would take
    // a balance past its range (kBalanceOutOfRange; a replacement is checked by ReplaceEntry
    // as a whole), applies its account
    // and check-card effects, places it (before replaced when that is not entries.end(), else
    // in date order), saves (append or rewrite; not when replacing) and feeds the histories.
    // Replacing through it leaves the old entry in place: ReplaceEntry is the whole change.
    AddedEntry AddEntry(const DatRecord& entry, EntryNode replaced);
    AddedEntry AddEntry(const DatRecord& entry) { return AddEntry(entry, entries.end()); }
    // Moves money in the named accounts of an account entry or a loan entry by account.
    // 0 when a named account was found, -1 otherwise.
    static int ApplyAccountEffect(const DatRecord& entry, int undo, std::list<PbkRecord>& accounts);
    // The same on balances held beside the accounts (balances[p] for the account at position
    // p), in 64 bits: what a replay sums, which no record field limits.
    static int ApplyAccountEffect(const DatRecord& entry, int undo,
                                  const std::list<PbkRecord>& accounts,
                                  std::vector<std::int64_t>& balances);
    // A check-card purchase takes its amount from the card's account (a cancelled one takes
    // nothing). 1 when a balance changed.
    int ApplyCheckCardEffect(const DatRecord& entry, int undo,
                             std::list<PbkRecord>& accounts) const;
    int ApplyCheckCardEffect(const DatRecord& entry, int undo, const std::list<PbkRecord>& named,
                             std::vector<std::int64_t>& balances) const;
    // One entry's effects on the stored balances, applied (undo 0) or undone (undo 1).
    struct BalanceEffect {
        const DatRecord* entry;
        int undo;
    };
    // Whether every stored balance stays within the int32 range of its record after these
    // effects, in this order; nothing is changed. When not, the user is told
    // (kBalanceRangeMessage).
    bool BalancesFit(std::initializer_list<BalanceEffect> effects) const;
    bool BalancesFit(const std::vector<BalanceEffect>& effects) const;
    // The lend or borrow entry that a collect or repay entry settles; entries.end() when none.
    EntryNode FindLoanOf(const DatRecord& entry);
    // "%d/%d %s %s": month/day counterpart amount, the text a collect or repay carries in memo.
    static std::u16string LoanIdentityText(const DatRecord& loan);
    // True when entry is a collect or repay naming the loan of this identity text (as its memo
    // field holds it); other entries that happen to read the same are not the loan's.
    static bool SettlesLoan(const DatRecord& entry, std::u16string_view identity);
    // The collect and repay entries after a lend or borrow that name it, oldest first: they go
    // when it is removed or replaced. None for any other entry.
    std::vector<EntryNode> SettlementsOf(EntryNode loan);
    // True when entry, put in place of the lend or borrow old, keeps its kind, counterpart and
    // amount: the loan's collects and repays can follow it (LoanLinks::Relink).
    static bool KeepsLoanIdentity(const DatRecord& old, const DatRecord& entry);
    // Replaces old by entry, placed where old was, with the loan rules: a collect or repay
    // passes its settled state to its loan first (kept when refused), and the collect and
    // repay entries of a lend or borrow replaced follow it or go, as links says. On success the
    // old entries' effects (accounts, check card, billing) are undone and they are removed.
    // -1 when refused as a duplicate or by a read-only ledger (nothing else changed), -2 when
    // old is entries.end(), -3 for a relink the edit does not allow. The ledger is rewritten
    // at once when anything changed.
    EntryChange ReplaceEntry(EntryNode old, const DatRecord& entry,
                             LoanLinks links = LoanLinks::Relink);
    // Undoes an entry's effects and removes it, with the loan rules: a collect or repay reopens
    // its loan; a lend or borrow takes its collect and repay entries along. Rebuilds the loan
    // lists and rewrites the ledger. -1 when the ledger is read-only (after its message;
    // nothing changed), -2 when node is entries.end().
    EntryChange RemoveEntry(EntryNode node);
    // 결제 취소 on a stored card purchase: an active one leaves the billing and gives its
    // check-card amount back; a cancelled one is restored and takes them again. Rewrites the
    // ledger. -1 read-only (after its message), -2 no entry, -3 not a card purchase; nothing
    // changed then. removed holds the entry as it was, stored its node.
    EntryChange ToggleCancelled(EntryNode node);
    // 결제월 뒤로 (step -1) and 앞으로 (+1) on a stored card purchase: out of the billing,
    // billShift moved within kMinBillShift..kMaxBillShift, billed again; rewritten when that
    // changed it. Results as ToggleCancelled.
    static constexpr int kMinBillShift = -2;
    static constexpr int kMaxBillShift = 2;
    EntryChange ShiftBillMonth(EntryNode node, int step);
    // A collect or repay entry passes its settled state to its loan (before it is added).
    // True when that changed the loan.
    bool SettleLoanOf(const DatRecord& entry);
    // What a screen's registration of a new entry does: the loan rule, AddEntry, the loan lists.
    AddedEntry RegisterEntry(const DatRecord& entry);
    // Many new entries with one save: each goes through RegisterEntry's rules (refusals,
    // effects, loans) in memory, and SaveBatch writes Money.Dat once for all of them. The
    // entries added so far stand in memory until then, as one unsaved change.
    struct EntryBatch {
        int appended = 0;      // entries placed as the newest, moving no balance
        bool rewrite = false;  // an entry or a loan's state needs the file written whole
    };
    AddedEntry RegisterEntry(const DatRecord& entry, EntryBatch& batch);
    // Writes what the batch changed: appends the one new record when it is all there is, else
    // rewrites the ledger (and mirrors it); nothing when the batch changed nothing. 0, or -1
    // as SaveLedger (said in a message; the entries stay in memory, RewritePending()).
    int SaveBatch(EntryBatch& batch);

    // --- Balances and summaries (Balances.cpp) ---
    static void EntryContribution(const DatRecord& entry, Contribution& running);
    // Wallet, total balance and total assets over the given accounts after replaying entries.
    std::int64_t Wallet() const;
    static std::int64_t TotalBalance(std::int64_t wallet, const std::list<PbkRecord>& accounts);
    static std::int64_t TotalAssets(std::int64_t wallet, const std::list<PbkRecord>& accounts);
    // The nodes' sums and counts in categorySums; keepItems: each node's entries too.
    void SumCategories(const Date& start, const Date& end, int kindMask, bool keepItems = true);
    void CategoryShares(const Date& start, const Date& end, int kindMask,
                        std::vector<CategoryShare>& incomeShares,
                        std::vector<CategoryShare>& expenseShares);
    int IsCheckCard(std::u16string_view cardName) const;
    std::u16string CardAccount(std::u16string_view cardName) const;
    int AccountInTotal(std::u16string_view accountName) const;

    // --- Card billing (Billing.cpp) ---
    void BuildBilling(const Date& from, const Date& to);
    // Places (undo 0) or takes out (undo 1) the entry's instalments; undo 0 writes the first
    // payment date into entry. 0 when an instalment found a month, -1 otherwise.
    int BillEntry(DatRecord& entry, int undo);
    // BillEntry(copy, 0) on a copy of entry, so that no stored bill date changes; billed, when
    // given, receives the copy with its bill date (only on 0). An entry that is no active
    // purchase of a card of the table, or none of whose instalments can fall into the card's
    // periods, returns -1 before it is copied: the reports bill whole ledgers this way.
    int BillCopy(const DatRecord& entry, DatRecord* billed = nullptr);
    std::int64_t DueCardPayments(const Date& from, const Date& to) const;
    // The billing window of the settings (ViewUnpaid1/2, ViewLastMonthCard) around today.
    void UnpaidWindow(const Date& today, Date& from, Date& to) const;
    // Sums the billing table as the new-entry screen does (after BuildBilling and BillEntry).
    CardUnpaid SumUnpaid(const Date& today) const;

    // --- Backup and restore (BackupRestore.cpp) ---
    // Copies Money.Dat of dataFolder to Money.Bak of backupFolder. 0, or -1.
    static int BackUpNow(const std::u16string& dataFolder, const std::u16string& backupFolder);
    // Keeps Money.Dat as Money.Old (Money.Old.1, ... when that exists: no earlier one is
    // replaced), copies Money.Bak over Money.Dat and, when dataFolder is the ledger's folder,
    // reloads the ledger from it. 0; -1 a copy failed; -2 the backup is empty. keptAs, when
    // given, receives the kept copy's path (empty when there was no Money.Dat to keep).
    int RestoreFromBackup(const std::u16string& dataFolder, const std::u16string& backupFolder,
                          std::filesystem::path* keptAs = nullptr);
    // Reads Money.Dat again into the collections. 0, or -1 (collections unchanged).
    int ReloadLedger();
    // Takes the new folder (lock), writes the whole ledger there and stores DataPath.
    // 0, or -1 (message shown, nothing changed).
    int ChangeDataFolder(const std::u16string& folder);

    // The folder of the real Money.Dat of folder (links followed), where its lock lives: two
    // paths to one file take one lock.
    static std::filesystem::path LockFolderOf(const std::filesystem::path& folder);
    std::filesystem::path DataFilePath() const;
    std::filesystem::path BackupFilePath() const;
    Date Today() const;
    int ParseDate(std::u16string_view text, Date& date) const;

    platform::Clock& clock() const { return *services_.clock; }
    // The default data and backup folder.
    const std::u16string& programFolder() const { return services_.programFolder; }
    platform::MessageSink& messages() const { return *services_.messages; }
    SettingsStore& settingsStore() { return settingsStore_; }

    // Derived category arrays, rebuilt from the two groups.
    std::vector<std::u16string> cardCategories;
    std::vector<std::u16string> withdrawCategories;
    std::vector<std::u16string> depositCategories;
    std::vector<std::u16string> transferCategories;

    HistoryList placeHistory;
    HistoryList counterpartHistory;
    std::vector<MemoHistory> memoHistory;

    std::list<CategorySum> categorySums;
    std::vector<CardBilling> billing;

    bool unlocked = false;
    int exportCounter = 0;
    Settings settings;

private:
    // AddEntry without its save: the save mode the change asks for (-1: none) in saveMode.
    AddedEntry PlaceEntry(const DatRecord& entry, EntryNode replaced, int& saveMode);
    // Checks and edits a stored card purchase in place (ToggleCancelled, ShiftBillMonth) and
    // writes the ledger when that changed it.
    EntryChange EditPurchase(EntryNode node, const std::function<void(DatRecord&)>& edit);
    // BuildBilling's card names and their elements, so that billing an entry finds its card
    // without a search through every card (a file may hold tens of thousands). It describes
    // the table BuildBilling left: a table of another size or place is searched instead, and
    // one whose names were changed in place needs BuildBilling again.
    struct BillingIndex {
        std::unordered_map<std::u16string, std::size_t> element;  // the first of each name
        const CardBilling* table = nullptr;
        std::size_t size = 0;
    };
    // The element of billing for an active card purchase; nullptr for any other entry and
    // for a card the table has no element of (a check card, an unknown one).
    CardBilling* BillingElementOf(const DatRecord& entry);
    BillingIndex billingIndex_;

    // Takes a freshly read ledger in place of the collections.
    void AdoptLedger(LedgerCollections&& loaded);
    // Remembers which file Money.Dat is now (device and inode, links followed): the one read,
    // or the one our last save put there. Forgets when there is none.
    void NoteLedgerFile();
    // False when Money.Dat is now another regular file than that one: a folder renamed and
    // made anew, a file replaced or a link turned elsewhere holds another program's ledger,
    // which a save must not replace. (A missing file is written anew, as ever.)
    bool StillTheLedgerFile() const;
    // What follows from the collections: built-in categories and derived arrays, histories;
    // scratch results are dropped.
    void RefreshDerived();
    // Creates folder when missing and takes its lock, telling the user what stops it.
    // 0, kFolderUnusable or kFolderInUse.
    // With readOnly given, a folder whose lock file cannot be made, or whose file system
    // cannot lock, is taken without the lock and *readOnly says which.
    int TakeFolder(const std::u16string& folder, platform::InstanceLock& lock,
                   ReadOnly* readOnly = nullptr);
    // The shared start's reading of Money.Dat, beside a program that may be saving.
    int ReadShared();
    // Takes what a read found: read-only when it was not clean.
    void NoteLoad(const ReadReport& report);
    // Writes a whole file, telling the user when it fails.
    bool RewriteFile(const std::filesystem::path& file);
    // Writes the newest entry onto file when it holds exactly the ledger before it (whole
    // false; flushed as asked), else the whole ledger (always flushed). No message.
    bool WriteLedgerTo(const std::filesystem::path& file, bool whole,
                       platform::Flush flush = platform::Flush::Wait);
    void ReportCannotSave(const std::filesystem::path& file);
    // The records of the backup file: what our last write left there when the file is still
    // as we left it, else counted from the file (a missing file counts as empty; one that does
    // not read cleanly matches no ledger).
    LedgerCounts BackupCounts(const std::filesystem::path& backup) const;
    // Remembers that the backup file now holds the collections (forgets on a failed stat).
    void NoteBackupWritten(const std::filesystem::path& backup);
    // True when the backup file is as our last write left it.
    bool BackupMarkHolds(const std::filesystem::path& backup) const;
    // Before a mirror: a backup that this run did not write and that may hold records Money.Dat
    // lacked before this save (more of a kind than dataBefore, or older than the last repair)
    // is kept as Money.Bak.1, ... first, and the user told. counted: BackupCounts(backup) when
    // the caller has it. False when it had to be kept and could not be: the mirror must then
    // leave it alone.
    bool KeepBackupAhead(const std::filesystem::path& backup, const LedgerCounts& dataBefore,
                         std::optional<LedgerCounts> counted);

    // Money.Dat, Money.Bak: may not be appended to, as they lack an in-place change.
    bool dataPending_ = false;
    bool backupPending_ = false;
    bool backupBehind_ = false;
    // Our last write of the backup: the file, its stamp right after and what it then held.
    // Counting a backup reads it whole; this spares that while nobody else has touched it.
    struct BackupMark {
        std::filesystem::path file;
        platform::FileStamp stamp;
        LedgerCounts counts;
    };
    std::optional<BackupMark> backupMark_;
    // What Money.Dat held when last read or written by this run.
    LedgerCounts dataCounts_;
    // Which file Money.Dat was when read or last written (NoteLedgerFile).
    std::optional<std::pair<std::uint64_t, std::uint64_t>> ledgerFile_;

    Services services_;
    SettingsStore settingsStore_;
    platform::InstanceLock folderLock_;
    ReadOnly readOnly_ = ReadOnly::No;
    bool heldElsewhere_ = false;
    ReadReport loadReport_;

    // A read of Money.Dat begun by ReadAhead.
    struct LedgerReadAhead;
    std::shared_ptr<LedgerReadAhead> readAhead_;
    // What ahead read of file, when it still stands for the file.
    static bool TakeReadAhead(LedgerReadAhead* ahead, const std::filesystem::path& file,
                              LedgerCollections& loaded, ReadReport& report);

    // The background build of the histories (InBackground) and what it made.
    struct HistoryBuild;
    void StartHistoryBuild();
    // Stops and joins the build, dropping what it made.
    void StopHistoryBuild();
    void AdoptHistories(HistorySet&& set);
    // Empty lists, built later.
    void ForgetHistories();
    // True once the histories are built (taking a finished background build); false while the
    // pages' lists are built one by one.
    bool HistoriesReady();
    std::shared_ptr<HistoryBuild> historyBuild_;
    // The lists pages asked for before the histories were built.
    std::optional<HistoryList> placesAsked_;
    std::optional<HistoryList> counterpartsAsked_;
    std::list<MemoHistory> memosAsked_;

    // Where a later entry's texts go in the histories (memoIndexes_ by memoHistory position).
    HistoryIndex placeIndex_;
    HistoryIndex counterpartIndex_;
    std::vector<HistoryIndex> memoIndexes_;
    // The histories hold what the entries gave them (an object never started feeds them, as
    // it always did).
    bool historiesBuilt_ = true;
};

// The one application object of the running program.
CLedgerApp& TheApp();
void SetTheApp(CLedgerApp* app);

// Converts a folder setting ("" is the root) and a file name to a path.
std::filesystem::path FolderFile(const std::u16string& folder, const char* fileName);

// Copies file to the first of name, name.1, name.2, ... in folder that is not there yet, so
// that no copy kept this way is ever replaced. The copy's path, or empty when it failed.
std::filesystem::path KeepNumberedCopy(const std::filesystem::path& file,
                                       const std::u16string& folder, const char* name);

}  // namespace kov

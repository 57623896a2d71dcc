/*
 * Implements the subcommands that change or list cards, accounts and categories. Define binds the
 * options to members, Check turns their text into checked values (form_, amount_, date_) without
 * touching the ledger, and Run then passes those to the register functions on the app. A result
 * other than kRegisterOk goes through Refused to become an error line and exit code, while success
 * ends in a Print method that shows either a sentence or, with --json, the lists as they stand
 * after the change. Check must come before Run, which does not validate these values again.
 */
#include "cli/RegisterCommands.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "cli/CliSupport.h"
#include "cli/JsonWriter.h"
#include "core/CLedgerApp.h"
#include "core/Registers.h"
#include "platform/Text.h"

namespace kov::cli {
namespace {

using nlohmann::ordered_json;
using platform::FromUtf8;
using platform::ToUtf8;

constexpr char kMonthEnd[] = "말";
constexpr int kLastDay = 30;  // "말", the last day of the month

// A day of the day lists: "1" to "29", "30" or "말" for the month end. 0 when it is none.
int ParseDay(std::string_view text) {
    if (text == kMonthEnd) return kLastDay;
    int day = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), day);
    // from_chars stops at the first character that is no digit, so the end test refuses "5x". "-3"
    // does parse and fails the range test instead. Zero can mean failure because no valid day is
    // 0.
    if (ec != std::errc() || end != text.data() + text.size() || day < 1 || day > kLastDay) {
        return 0;
    }
    return day;
}

std::string DayText(int day) { return day == kLastDay ? kMonthEnd : std::to_string(day); }

// "FROM-TO" or "FROM~TO".
void ParsePeriod(const std::string& option, const std::string& text, std::uint8_t& from,
                 std::uint8_t& to) {
    // The first separator splits the text: "15~말" gives 15 and 30. With "-5" the part before the
    // dash is empty, which ParseDay turns into 0 and so into the error. The order of the two days
    // is not compared, so "15-14" passes.
    const std::size_t dash = text.find_first_of("-~");
    const int first = dash == std::string::npos ? 0 : ParseDay(text.substr(0, dash));
    const int last = dash == std::string::npos ? 0 : ParseDay(text.substr(dash + 1));
    if (first == 0 || last == 0) {
        throw CliError{"기간이 올바르지 않습니다: " + option + " " + text +
                       " (FROM-TO, 날은 1~30 또는 말)"};
    }
    from = std::uint8_t(first);
    to = std::uint8_t(last);
}

// Strict whole won; "," separators are allowed.
std::int32_t ParseAmount(std::string text) {
    // Kept for the error message, which should show the amount as typed, commas included.
    const std::string given = text;
    std::erase(text, ',');
    std::int32_t value = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    const auto [end, ec] = std::from_chars(first, last, value);
    // After the commas are gone "1,234,000" reads as 1234000 and "-500" stays negative.
    // "3000000000" does not fit 32 bits, so from_chars reports an error rather than a cut-off
    // value. The empty test comes first so that *first is read only when there is a character.
    if (text.empty() || ec != std::errc() || end != last || *first == '+') {
        throw CliError{"금액이 올바르지 않습니다: " + given + " (원 단위 정수)"};
    }
    return value;
}

// A register's refusal as the error line; kNameTooLong names the longest length allowed.
int Refused(Runner& runner, int result, std::u16string_view name, std::size_t longest) {
    // The ledger has said why (a read-only ledger, a failed save).
    if (result == kRegisterReadOnly || result == kRegisterNotSaved) return kExitLedger;
    // The message has one argument: the limit in digits for a name that is too long, the name
    // itself for other results.
    const std::u16string arg =
        result == kNameTooLong ? DecimalText(std::int64_t(longest)) : std::u16string(name);
    return runner.Fail(RegisterMessage(result, arg));
}

template <typename Record>
const Record* Find(const std::list<Record>& records, std::u16string_view name) {
    // Returns the first record of that name, compared exactly. The pointer refers into the list
    // itself, so it must not be used after that record is erased.
    for (const Record& r : records) {
        if (GetText(r.name) == name) return &r;
    }
    return nullptr;
}

}  // namespace

void RegisterCommands::Define(CLI::App& cli, Options& options) {
    DefineCards(cli, options);
    DefineAccounts(cli, options);
    DefineCategories(cli, options);
}

void RegisterCommands::DefineCards(CLI::App& cli, Options& options) {
    card_ = cli.add_subcommand("card", "카드 목록, 등록과 삭제");
    // Exactly one subcommand has to be given. That is why "add" and "delete" can both bind NAME to
    // name_: only one of them fills it.
    card_->require_subcommand(1);
    cardAdd_ = card_->add_subcommand("add", "카드 등록");
    cardAdd_->add_option("NAME", name_, "카드명 (7자 이하)")->required();
    cardAdd_->add_option("--type", type_, "credit(신용) 또는 check(체크), 기본 credit");
    cardAdd_->add_option("--pay-day", payDay_, "결제일 1~30 (30 또는 말: 말일), 기본 1");
    cardAdd_->add_option("--company", company_, "카드사 (KB, 신한, 삼성, ...), 기본 KB");
    cardAdd_->add_option("--grade", grade_, "등급, 기본은 카드사의 첫 등급");
    cardAdd_->add_option("--account", accountName_, "결제 계좌, 기본은 첫 계좌");
    cardAdd_->add_option("--use", use_, "일시불, 할부 이용 기간 FROM-TO (기본: 카드사 표)");
    cardAdd_->add_option("--cash", cash_, "현금서비스 이용 기간 FROM-TO (기본: 카드사 표)");
    cardDelete_ = card_->add_subcommand("delete", "그 이름의 카드를 모두 삭제");
    cardDelete_->add_option("NAME", name_, "카드명")->required();
    cardList_ = card_->add_subcommand(
        "list", "카드 목록: 이름, 유형, 결제일, 이용 기간, 카드사, 등급, 결제 계좌");
    for (CLI::App* sub : {cardAdd_, cardDelete_, cardList_}) {
        sub->add_flag("--json", options.json, "카드 목록을 JSON으로 출력");
    }
}

void RegisterCommands::DefineAccounts(CLI::App& cli, Options& options) {
    account_ = cli.add_subcommand("account", "계좌 목록, 등록, 삭제와 정산");
    account_->require_subcommand(1);
    accountAdd_ =
        account_->add_subcommand("add", "계좌 등록 (잔고 0); 있는 계좌는 잔액합산만 바뀜");
    accountAdd_->add_option("NAME", name_, "계좌명 (7자 이하)")->required();
    accountAdd_->add_flag("--in-total", inTotal_, "잔액을 총잔액에 합산");
    accountDelete_ = account_->add_subcommand("delete", "그 이름의 계좌를 모두 삭제");
    accountDelete_->add_option("NAME", name_, "계좌명")->required();
    accountSettle_ = account_->add_subcommand("settle", "계좌 정산: 잔고를 금액에 맞춤");
    accountSettle_->add_option("NAME", name_, "계좌명")->required();
    // CLI11 is not told that these two flags exclude each other; Check refuses both together as
    // well as neither.
    accountSettle_->add_flag("--initial", initial_, "초기잔고: 잔고를 금액으로 초기화");
    accountSettle_->add_flag("--general", general_, "일반정산: 차액을 정산수입/정산지출로 기록");
    accountSettle_->add_option("--amount", amountText_, "맞출 잔고 (원)");
    accountSettle_->add_option("--date", dateText_, "정산일 YYYY-MM-DD, 기본 오늘");
    accountList_ = account_->add_subcommand("list", "계좌 목록: 이름, 잔고, 잔액합산");
    for (CLI::App* sub : {accountAdd_, accountDelete_, accountSettle_, accountList_}) {
        sub->add_flag("--json", options.json, "계좌를 JSON으로 출력");
    }
}

void RegisterCommands::DefineCategories(CLI::App& cli, Options& options) {
    category_ = cli.add_subcommand("category", "수입, 지출 분류 등록, 삭제와 초기값 복원");
    category_->require_subcommand(1);
    categoryAdd_ = category_->add_subcommand("add", "분류 등록 (기본 분류 앞에)");
    categoryDelete_ = category_->add_subcommand("delete", "분류 삭제");
    for (CLI::App* sub : {categoryAdd_, categoryDelete_}) {
        // Shared by add and delete, with the choice between the two flags enforced in Check.
        // "defaults" takes neither flag and no name, as it restores both groups at once.
        sub->add_flag("--income", income_, "수입 분류");
        sub->add_flag("--expense", expense_, "지출 분류");
        sub->add_option("NAME", name_, "분류명 (15자 이하)")->required();
    }
    categoryDefaults_ = category_->add_subcommand("defaults", "분류를 초기값으로 복원");
    for (CLI::App* sub : {categoryAdd_, categoryDelete_, categoryDefaults_}) {
        sub->add_flag("--json", options.json, "분류 목록을 JSON으로 출력");
    }
}

bool RegisterCommands::Chosen() const {
    return card_->parsed() || account_->parsed() || category_->parsed();
}

void RegisterCommands::Check() {
    if (cardAdd_->parsed()) CheckCard();
    if (accountSettle_->parsed()) {
        // Equal flags mean that both or neither were given. The same comparison is used for the
        // category flags below.
        if (initial_ == general_) throw CliError{"--initial과 --general 중 하나를 고르십시오"};
        if (!amountText_) throw CliError{"--amount로 맞출 잔고를 주십시오"};
        amount_ = ParseAmount(*amountText_);
        // When no date is given date_ stays empty, and SettleAccount uses the app's current day at
        // the time it runs.
        if (dateText_) date_ = ParseIsoDate(*dateText_);
    }
    if ((categoryAdd_->parsed() || categoryDelete_->parsed()) && income_ == expense_) {
        throw CliError{"--income과 --expense 중 하나를 고르십시오"};
    }
}

// Fills form_ with everything the command line alone can settle. The linked account is left to
// AddCard, since checking it needs the ledger's account list.
void RegisterCommands::CheckCard() {
    form_ = MakeCrdRecord();
    if (type_ == "credit" || type_ == "신용") {
        form_.cardType = 0;
    } else if (type_ == "check" || type_ == "체크") {
        form_.cardType = 1;
    } else {
        throw CliError{"카드 유형은 credit(신용) 또는 check(체크)입니다: " + type_};
    }
    const int payDay = ParseDay(payDay_);
    if (payDay == 0) throw CliError{"결제일은 1~30 또는 말입니다: " + payDay_};
    form_.payDay = std::uint8_t(payDay);

    const std::u16string company = FromUtf8(company_);
    const CardCompany* chosen = nullptr;
    std::string known;
    // Runs through the whole table even after a match, because the same loop collects the company
    // names for the error message.
    for (const CardCompany& c : CardCompanies()) {
        if (c.name == company) chosen = &c;
        known += (known.empty() ? "" : ", ") + ToUtf8(c.name);
    }
    if (!chosen) throw CliError{"알 수 없는 카드사입니다: " + company_ + " (" + known + ")"};
    // Without --grade the company's first grade applies, or an empty one if it has none.
    std::u16string_view grade = chosen->grades.empty() ? u"" : chosen->grades.front();
    if (grade_) {
        const std::u16string wanted = FromUtf8(*grade_);
        // Clearing the default first lets an empty grade mean "not found" after the loop. A
        // company without grades therefore refuses whatever --grade says.
        grade = {};
        for (std::u16string_view g : chosen->grades) {
            if (g == wanted) grade = g;
        }
        if (grade.empty()) throw CliError{"그 카드사에 없는 등급입니다: " + *grade_};
    }
    SetText(form_.company, chosen->name);
    SetText(form_.grade, grade);

    // The company table proposes what is not given, as the page does when the company or the
    // payment day changes.
    if (!use_ || !cash_) {
        // Needed as soon as one of the two periods is missing, so a refusal here ends the command
        // even if the other was given. Giving both skips the table altogether.
        if (ProposePeriods(chosen->name, payDay, form_) != kRegisterOk) {
            throw CliError{ToUtf8(RegisterMessage(kPayDayInvalid)) + " (" + company_ + ", " +
                               payDay_ + "일; --use와 --cash를 주면 그대로 씀)",
                           kExitLedger};
        }
    }
    // Must follow the proposal, or the table's days would replace the ones given. With --use 1-말
    // alone, useFrom and useTo become 1 and 30 while the cash period stays as proposed.
    if (use_) ParsePeriod("--use", *use_, form_.useFrom, form_.useTo);
    if (cash_) ParsePeriod("--cash", *cash_, form_.cashFrom, form_.cashTo);
}

Access RegisterCommands::access() const {
    // Just the two list commands read; the others, category commands included, ask for write
    // access. The answer depends on parsed(), so it holds only after the command line has been
    // parsed.
    return cardList_->parsed() || accountList_->parsed() ? Access::Read : Access::Write;
}

int RegisterCommands::Run(Runner& runner) {
    // One subcommand at most is parsed, so the order of the tests does not matter. What remains at
    // the end is a category command, whose three forms ChangeCategories tells apart itself.
    if (cardList_->parsed()) return ListCards(runner);
    if (accountList_->parsed()) return ListAccounts(runner);
    if (cardAdd_->parsed()) return AddCard(runner);
    if (cardDelete_->parsed()) return DeleteCard(runner);
    if (accountAdd_->parsed()) return AddAccount(runner);
    if (accountDelete_->parsed()) return DeleteAccount(runner);
    if (accountSettle_->parsed()) return SettleAccount(runner);
    return ChangeCategories(runner);
}

int RegisterCommands::AddCard(Runner& runner) {
    CLedgerApp& app = runner.app();
    const std::u16string name = FromUtf8(name_);
    // The page offers the accounts there are, the first one chosen.
    if (accountName_) {
        const std::u16string account = FromUtf8(*accountName_);
        // A named account must exist before the card is registered. With no --account and an empty
        // account list, the field keeps what MakeCrdRecord put there.
        if (!Find(app.accounts, account)) {
            return runner.Fail(RegisterMessage(kAccountMissing, account));
        }
        SetText(form_.account, account);
    } else if (!app.accounts.empty()) {
        SetText(form_.account, GetText(app.accounts.front().name));
    }
    if (const int rc = RegisterCard(app, name, form_); rc != kRegisterOk) {
        return Refused(runner, rc, name, kCardNameMax);
    }
    // The sentence is built from form_, not from the stored record, so it shows the chosen
    // defaults and proposed periods too. A day of 30 prints as 말.
    const CrdRecord& c = form_;
    PrintCards(runner, "카드를 등록했습니다: " + ShownText(name_) + " (" +
                           (c.cardType ? "체크" : "신용") + ", 결제일 " + DayText(c.payDay) +
                           ", 일시불·할부 " + DayText(c.useFrom) + "~" + DayText(c.useTo) +
                           ", 현금서비스 " + DayText(c.cashFrom) + "~" + DayText(c.cashTo) + ", " +
                           ToUtf8(GetText(c.company)) + " " + ToUtf8(GetText(c.grade)) + ", 계좌 " +
                           ShownText(GetText(c.account)) + ")");
    return 0;
}

int RegisterCommands::DeleteCard(Runner& runner) {
    CLedgerApp& app = runner.app();
    const std::u16string name = FromUtf8(name_);
    // A name no card has is an error, as it is for accounts: nothing is saved then.
    if (!name.empty() && Find(app.cards, name) == nullptr) {
        return runner.Fail("삭제할 카드가 없습니다: " + name_);
    }
    // The kov:: is required: inside the class the plain name finds this member, which hides the
    // register function. An empty name skips the check above and gets its answer from here.
    if (const int rc = kov::DeleteCard(app, name); rc != kRegisterOk) {
        return Refused(runner, rc, name, kCardNameMax);
    }
    PrintCards(runner, "카드를 삭제했습니다: " + ShownText(name_));
    return 0;
}

int RegisterCommands::AddAccount(Runner& runner) {
    CLedgerApp& app = runner.app();
    const std::u16string name = FromUtf8(name_);
    // Has to be looked up before RegisterAccount, after which a new account would be found as well
    // and the message could not tell a change from a registration.
    const bool present = Find(app.accounts, name) != nullptr;
    if (const int rc = RegisterAccount(app, name, inTotal_); rc != kRegisterOk) {
        return Refused(runner, rc, name, kAccountNameMax);
    }
    const std::string inTotal = inTotal_ ? "잔액합산" : "잔액합산 안 함";
    PrintAccounts(runner, (present ? "계좌를 바꿨습니다: " : "계좌를 등록했습니다: ") +
                              ShownText(name_) + " (" + inTotal + ")");
    return 0;
}

int RegisterCommands::DeleteAccount(Runner& runner) {
    const std::u16string name = FromUtf8(name_);
    // No lookup beforehand, unlike DeleteCard: the register function's own result decides, and
    // Refused words it.
    if (const int rc = kov::DeleteAccount(runner.app(), name); rc != kRegisterOk) {
        return Refused(runner, rc, name, kAccountNameMax);
    }
    PrintAccounts(runner, "계좌를 삭제했습니다: " + ShownText(name_));
    return 0;
}

int RegisterCommands::SettleAccount(Runner& runner) {
    CLedgerApp& app = runner.app();
    const std::u16string name = FromUtf8(name_);
    // The page records nothing, silently, for a name no account has; here that is an error.
    if (!name.empty() && !Find(app.accounts, name)) {
        return runner.Fail(RegisterMessage(kAccountMissing, name));
    }
    const SettleKind kind = initial_ ? SettleKind::Initial : SettleKind::General;
    // Taken before the settlement changes the balance. The amount is widened to 64 bits first,
    // since 2,000,000,000 against a balance of -2,000,000,000 gives 4,000,000,000, more than 32
    // bits hold.
    const std::int64_t difference =
        name.empty() ? 0 : std::int64_t(amount_) - Find(app.accounts, name)->balance;
    bool recorded = false;
    // Messages are held back during the call because their meaning depends on recorded and on the
    // save state, known only afterwards. Release hands them over, and each path below prints them
    // or turns the first into the error line.
    runner.messages().Hold();
    const int rc =
        kov::SettleAccount(app, name, kind, amount_, date_.value_or(app.Today()), &recorded);
    std::vector<std::u16string> shown = runner.messages().Release();
    // kRegisterNotSaved passes on, so that the messages held back are still shown below.
    if (rc != kRegisterOk && rc != kRegisterNotSaved)
        return Refused(runner, rc, name, kAccountNameMax);
    if (!recorded && !shown.empty()) {
        // The settlement entry was refused (a duplicate, or a general settlement's difference
        // too large for one entry), which changed nothing.
        for (std::size_t i = 1; i < shown.size(); ++i) runner.messages().Print(shown[i]);
        // Fail prints the first message as the error itself, which is why the loop above starts at
        // index 1.
        return runner.Fail(shown.front());
    }
    // What is left is a failed save of the settlement entry, which AddEntry wrote at once, or
    // a backup that could not be written after it (the run then ends with kExitBackup).
    for (const std::u16string& text : shown) runner.messages().Print(text);
    // A pending rewrite is what separates a failed save from a failed backup; in the second case
    // the command goes on and prints its result.
    if (!shown.empty() && app.RewritePending()) return kExitLedger;
    // Reached without any message: a general settlement that had a difference to book but recorded
    // nothing. A difference of 0 is no error and gets the "nothing recorded" wording below.
    if (general_ && !recorded && difference != 0) {
        return runner.Fail("차액이 한 내역에 담기에 너무 큽니다: " + SumText(difference));
    }

    // Looked up again to report the balance as it is after the settlement.
    const PbkRecord* account = Find(app.accounts, name);
    if (runner.json()) {
        std::string doc;
        JsonWriter json(doc);
        WriteAccountJson(json.Object().Key("account"), *account);
        // The last End() closes the outermost object, which drains the writer's buffer; doc is
        // complete only from then on, although json still exists.
        json.Field("recorded", recorded).End();
        runner.out() << doc << '\n';
    } else {
        runner.out() << "계좌(" << ShownText(name_) << ") 잔고: " << SumText(account->balance)
                     << (recorded ? " (정산 내역을 기록했습니다)"
                                  : " (차이가 없어 기록하지 않았습니다)")
                     << '\n';
    }
    return 0;
}

int RegisterCommands::ChangeCategories(Runner& runner) {
    CLedgerApp& app = runner.app();
    const std::u16string name = FromUtf8(name_);
    // For "defaults" both flags are false, so this and group would say income; that branch uses
    // neither.
    const int isExpense = expense_ ? 1 : 0;
    const std::string group = expense_ ? "지출 분류" : "수입 분류";
    std::string line;
    if (categoryDefaults_->parsed()) {
        if (const int rc = RestoreDefaultCategories(app); rc != kRegisterOk) {
            return Refused(runner, rc, name, kCategoryNameMax);
        }
        line = "분류를 초기값으로 복원했습니다";
    } else {
        const std::vector<std::u16string>& names =
            expense_ ? app.expenseCategories.names : app.incomeCategories.names;
        // Checked before the change, since names refers to the app's own vector. Deleting a
        // missing name is refused here with the group in the message, while an empty name goes on
        // to the register function for its answer.
        const bool present = std::find(names.begin(), names.end(), name) != names.end();
        const bool adding = categoryAdd_->parsed();
        if (!adding && !present && !name.empty()) {
            return runner.Fail("삭제할 " + group + "가 없습니다: " + name_);
        }
        const int rc =
            adding ? RegisterCategory(app, isExpense, name) : DeleteCategory(app, isExpense, name);
        if (rc != kRegisterOk) return Refused(runner, rc, name, kCategoryNameMax);
        const std::string shown = ShownText(name_);
        line = group + (adding ? "를 등록했습니다: " : "를 삭제했습니다: ") + shown;
    }
    PrintCategories(runner, line);
    return 0;
}

int RegisterCommands::ListCards(Runner& runner) {
    if (runner.json()) {
        // The JSON branch ignores the line, so an empty one is enough.
        PrintCards(runner, "");
        return 0;
    }
    // One card a line, tab-separated: name, type, payment day, the two usage periods, company,
    // grade, linked account.
    for (const CrdRecord& c : runner.app().cards) {
        runner.out() << ShownText(GetText(c.name)) << '\t' << (c.cardType ? "체크" : "신용") << '\t'
                     << DayText(c.payDay) << '\t' << DayText(c.useFrom) << '~' << DayText(c.useTo)
                     << '\t' << DayText(c.cashFrom) << '~' << DayText(c.cashTo) << '\t'
                     << ShownText(GetText(c.company)) << '\t' << ShownText(GetText(c.grade)) << '\t'
                     << ShownText(GetText(c.account)) << '\n';
    }
    return 0;
}

int RegisterCommands::ListAccounts(Runner& runner) {
    if (runner.json()) {
        PrintAccounts(runner, "");
        return 0;
    }
    // Prints the text form itself, because PrintAccounts would put the message line first and
    // indent the accounts.
    for (const PbkRecord& a : runner.app().accounts) runner.out() << AccountLine(a) << '\n';
    return 0;
}

void RegisterCommands::PrintCards(Runner& runner, const std::string& line) {
    if (!runner.json()) {
        runner.out() << line << '\n';
        return;
    }
    // ordered_json keeps the keys in the order they are written here, where plain json would sort
    // them by name.
    ordered_json cards = ordered_json::array();
    for (const CrdRecord& c : runner.app().cards) {
        cards.push_back({{"name", ToUtf8(GetText(c.name))},
                         {"cardType", c.cardType},
                         {"payDay", c.payDay},
                         {"company", ToUtf8(GetText(c.company))},
                         {"grade", ToUtf8(GetText(c.grade))},
                         {"account", ToUtf8(GetText(c.account))},
                         {"useFrom", c.useFrom},
                         {"useTo", c.useTo},
                         {"cashFrom", c.cashFrom},
                         {"cashTo", c.cashTo}});
    }
    runner.out() << Dump({{"cards", cards}}) << '\n';
}

void RegisterCommands::PrintAccounts(Runner& runner, const std::string& line) {
    if (!runner.json()) {
        runner.out() << line << '\n';
        // Unlike the card and category versions, the text form also lists the accounts with their
        // current state after the message.
        for (const PbkRecord& a : runner.app().accounts)
            runner.out() << "  " << AccountLine(a) << '\n';
        return;
    }
    std::string doc;
    JsonWriter json(doc);
    json.Object().Key("accounts").Array();
    for (const PbkRecord& a : runner.app().accounts) WriteAccountJson(json, a);
    // Closes the array and then the object; the second call moves the buffered text into doc.
    json.End().End();
    runner.out() << doc << '\n';
}

void RegisterCommands::PrintCategories(Runner& runner, const std::string& line) {
    CLedgerApp& app = runner.app();
    if (runner.json()) {
        std::string doc;
        JsonWriter json(doc);
        // Both groups are written whichever one was changed. Each helper call receives the writer
        // just after a key, so the list it writes becomes that key's value.
        WriteNamesJson(json.Object().Key("income"), app.incomeCategories.names);
        WriteNamesJson(json.Key("expense"), app.expenseCategories.names);
        json.End();
        runner.out() << doc << '\n';
        return;
    }
    runner.out() << line << '\n';
}

}  // namespace kov::cli

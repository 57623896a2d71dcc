#include "cli/CliApp.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstring>
#include <iomanip>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/EntryJson.h"
#include "core/CLedgerApp.h"
#include "core/Format.h"
#include "platform/Text.h"

namespace kov::cli {
namespace {

using nlohmann::ordered_json;
using platform::FromUtf8;
using platform::ToUtf8;

constexpr int kExitLedger = 1;
constexpr int kExitUsage = 2;

struct UsageError {
    std::string message;
};

// Strict YYYY-MM-DD naming a real calendar day.
Date ParseIsoDate(const std::string& text) {
    const UsageError bad{"잘못된 날짜입니다: " + text + " (YYYY-MM-DD 형식의 실제 날짜)"};
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') throw bad;
    auto number = [&](std::size_t pos, std::size_t len) {
        int value = 0;
        const char* first = text.data() + pos;
        const auto [end, ec] = std::from_chars(first, first + len, value);
        if (ec != std::errc() || end != first + len || *first == '-' || *first == '+') throw bad;
        return value;
    };
    const Date date{number(0, 4), number(5, 2), number(8, 2)};
    if (date.year < 1970 || NormalizeDate(date.year, date.month, date.day) != date) throw bad;
    return date;
}

std::string IsoDate(const DatRecord& e) {
    std::ostringstream s;
    s << std::setfill('0') << std::setw(4) << e.year << '-' << std::setw(2) << e.month << '-'
      << std::setw(2) << e.day;
    return s.str();
}

std::u16string KindLabel(const DatRecord& e) {
    static const char16_t* const kCashLabels[] = {u"현금 수입", u"현금 지출"};
    static const char16_t* const kAccountLabels[] = {u"계좌 입금", u"계좌 출금", u"계좌 이체",
                                                     u"계좌 정산"};
    static const char16_t* const kLoanLabels[] = {u"대차 대출", u"대차 차입", u"대차 회수",
                                                  u"대차 상환"};
    switch (e.kind) {
        case kCash:
            if (e.subKind < 2) return kCashLabels[e.subKind];
            return u"현금";
        case kCard:
            return u"카드";
        case kAccount:
            if (e.subKind < 4) return kAccountLabels[e.subKind];
            return u"계좌";
        case kLoan:
            if (e.subKind < 4) return kLoanLabels[e.subKind];
            return u"대차";
        default:
            return u"?";
    }
}

std::string Hex(const std::vector<std::uint8_t>& bytes) {
    std::ostringstream s;
    s << std::hex << std::setfill('0');
    for (std::uint8_t b : bytes) s << std::setw(2) << int(b);
    return s.str();
}

const char* TypeName(platform::RegType type) {
    switch (type) {
        case platform::RegType::String:
            return "string";
        case platform::RegType::Number:
            return "number";
        case platform::RegType::Binary:
            return "binary";
    }
    return "unknown";
}

// A registry value as text: strings decoded, numbers in decimal, binary as hex.
ordered_json ValueJson(const platform::RegistryKey::Value& v) {
    switch (v.type) {
        case platform::RegType::String: {
            std::u16string text;
            for (std::size_t i = 0; i + 1 < v.bytes.size(); i += 2) {
                const char16_t unit = char16_t(v.bytes[i] | v.bytes[i + 1] << 8);
                if (unit == 0) break;
                text.push_back(unit);
            }
            return ToUtf8(text);
        }
        case platform::RegType::Number:
            if (v.bytes.size() == 4) {
                std::int32_t n;
                std::memcpy(&n, v.bytes.data(), 4);
                return n;
            }
            break;
        case platform::RegType::Binary:
            break;
    }
    return Hex(v.bytes);
}

std::string Dump(const ordered_json& j) {
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

struct Options {
    std::string dataFolder;
    bool json = false;
    std::optional<std::string> from;
    std::optional<std::string> to;
};

class Runner {
public:
    Runner(const Environment& env, const Options& options) : env_(env), options_(options) {}

    // Starts the ledger the way the program does. Non-zero: the command must stop.
    int Open() {
        std::u16string folder;
        if (!options_.dataFolder.empty()) folder = FromUtf8(DataFolder(options_.dataFolder));
        app_ = std::make_unique<CLedgerApp>(CLedgerApp::Services{
            env_.clock, &messages_, env_.registryFile, FromUtf8(env_.programFolder.string())});
        return app_->StartUp(folder) == 0 ? 0 : kExitLedger;
    }

    int Info() {
        struct File {
            const char* key;
            std::filesystem::path path;
        };
        const File files[] = {{"dataFile", app_->DataFilePath()},
                              {"backupFile", app_->BackupFilePath()}};
        ordered_json doc;
        for (const File& f : files) {
            LedgerCounts counts;
            const bool present = CountLedgerFile(f.path, counts) == 0;
            const std::string line = ToUtf8(CountLine(counts));
            if (options_.json) {
                doc[f.key] = {{"path", f.path.string()},
                              {"exists", present},
                              {"categories", counts.categories},
                              {"accounts", counts.accounts},
                              {"cards", counts.cards},
                              {"entries", counts.entries},
                              {"countLine", line}};
            } else {
                out() << f.path.filename().string() << ": " << f.path.string()
                      << (present ? "" : " (없음)") << "\n  " << line << '\n';
            }
        }
        const std::string registry = app_->settingsStore().registryFile().string();
        if (options_.json) {
            doc["registryFile"] = registry;
            out() << Dump(doc) << '\n';
        } else {
            out() << "registry: " << registry << '\n';
        }
        return 0;
    }

    int List(std::optional<Date> from, std::optional<Date> to) {
        for (const DatRecord& e : app_->entries) {
            const Date date = EntryDate(e);
            if ((from && date < *from) || (to && *to < date)) continue;
            if (options_.json) {
                out() << Dump(EntryToJson(e)) << '\n';
                continue;
            }
            std::u16string text;
            EntryListText(e, text);
            out() << IsoDate(e) << '\t' << ToUtf8(KindLabel(e)) << '\t'
                  << ToUtf8(GetText(e.category)) << '\t' << ToUtf8(text) << '\t'
                  << ToUtf8(FormatAmount(e.amount)) << '\n';
        }
        return 0;
    }

    int Categories() {
        struct Array {
            const char* key;
            const char16_t* title;
            const std::vector<std::u16string>* names;
        };
        const Array arrays[] = {
            {"income", u"수입 분류", &app_->incomeCategories.names},
            {"expense", u"지출 분류", &app_->expenseCategories.names},
            {"cardCategories", u"카드 분류", &app_->cardCategories},
            {"withdrawCategories", u"출금 분류", &app_->withdrawCategories},
            {"depositCategories", u"입금 분류", &app_->depositCategories},
            {"transferCategories", u"이체 분류", &app_->transferCategories},
        };
        ordered_json doc;
        for (const Array& a : arrays) {
            if (options_.json) {
                ordered_json names = ordered_json::array();
                for (const std::u16string& n : *a.names) names.push_back(ToUtf8(n));
                doc[a.key] = names;
                continue;
            }
            out() << '[' << ToUtf8(a.title) << "]\n";
            for (const std::u16string& n : *a.names) out() << "  " << ToUtf8(n) << '\n';
        }
        if (options_.json) out() << Dump(doc) << '\n';
        return 0;
    }

    int Settings() {
        platform::RegistryKey* key = app_->settingsStore().key();
        if (!key) {
            *env_.err << "설정 파일을 열 수 없습니다: "
                      << app_->settingsStore().registryFile().string() << '\n';
            return kExitLedger;
        }
        ordered_json doc = ordered_json::array();
        for (const auto& [name, value] : key->Values()) {
            const ordered_json shown = ValueJson(value);
            if (options_.json) {
                doc.push_back(
                    {{"name", ToUtf8(name)}, {"type", TypeName(value.type)}, {"value", shown}});
            } else {
                out() << ToUtf8(name) << '\t' << TypeName(value.type) << '\t'
                      << (shown.is_string() ? shown.get<std::string>() : Dump(shown)) << '\n';
            }
        }
        if (options_.json) out() << Dump(doc) << '\n';
        return 0;
    }

private:
    std::ostream& out() { return *env_.out; }

    // The --data folder as an absolute path without a trailing "/"; refused when it exists
    // but is no usable folder.
    static std::string DataFolder(const std::string& given) {
        std::error_code ec;
        std::filesystem::path folder = std::filesystem::absolute(given, ec).lexically_normal();
        std::string text = folder.string();
        while (text.size() > 1 && text.back() == '/') text.pop_back();
        const auto status = std::filesystem::status(text, ec);
        if (std::filesystem::exists(status)) {
            if (!std::filesystem::is_directory(status) ||
                access(text.c_str(), R_OK | W_OK | X_OK) != 0) {
                throw UsageError{"자료 폴더를 읽고 쓸 수 없습니다: " + given};
            }
        }
        return text == "/" ? std::string() : text;
    }

    const Environment& env_;
    const Options& options_;
    // The program's message boxes become lines on stderr; questions are answered No.
    platform::StderrMessageSink messages_;
    std::unique_ptr<CLedgerApp> app_;
};

// The first word that is neither an option nor a known command, if it stands where the command
// belongs; CLI11 would only say that a command is required.
std::string UnknownCommand(const CLI::App& cli, int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--data") {
            ++i;
            continue;
        }
        if (arg.starts_with("-")) continue;
        bool known = false;
        for (const CLI::App* sub : cli.get_subcommands({})) known = known || sub->get_name() == arg;
        return known ? std::string() : arg;
    }
    return {};
}

}  // namespace

int RunCli(int argc, const char* const* argv, const Environment& env) {
    Options options;
    CLI::App cli{"Kovarin 가계부의 명령줄 도구", "kovarin-cli"};
    cli.require_subcommand(1);
    cli.add_option("--data", options.dataFolder,
                   "이번 실행에만 쓸 자료 및 백업 폴더 (설정에는 저장하지 않음)");

    CLI::App* info = cli.add_subcommand("info", "파일 경로와 각 파일의 자료 수");
    CLI::App* list = cli.add_subcommand("list", "기간의 내역을 장부 순서로");
    list->add_option("--from", options.from, "시작일 YYYY-MM-DD");
    list->add_option("--to", options.to, "종료일 YYYY-MM-DD");
    CLI::App* categories = cli.add_subcommand("categories", "수입, 지출 분류와 파생 분류 목록");
    CLI::App* settings = cli.add_subcommand("settings", "레지스트리 설정 값");
    for (CLI::App* sub : {info, list, categories, settings}) {
        sub->add_flag("--json", options.json, "JSON으로 출력");
    }

    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return cli.exit(e, *env.out, *env.err);
    } catch (const CLI::CallForAllHelp& e) {
        return cli.exit(e, *env.out, *env.err);
    } catch (const CLI::ParseError& e) {
        if (const std::string unknown = UnknownCommand(cli, argc, argv); !unknown.empty()) {
            *env.err << "kovarin-cli: 알 수 없는 명령입니다: " << unknown
                     << " (kovarin-cli --help)\n";
        } else {
            *env.err << "kovarin-cli: " << e.what() << " (kovarin-cli --help)\n";
        }
        return kExitUsage;
    }

    try {
        std::optional<Date> from, to;
        if (options.from) from = ParseIsoDate(*options.from);
        if (options.to) to = ParseIsoDate(*options.to);

        Runner runner(env, options);
        if (const int rc = runner.Open(); rc != 0) return rc;
        if (info->parsed()) return runner.Info();
        if (list->parsed()) return runner.List(from, to);
        if (categories->parsed()) return runner.Categories();
        return runner.Settings();
    } catch (const UsageError& e) {
        *env.err << "kovarin-cli: " << e.message << '\n';
        return kExitUsage;
    }
}

}  // namespace kov::cli

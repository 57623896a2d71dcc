// The exported page in a real browser: headless Chromium loads a page written by kovarin-cli
// export from a ledger with hostile text in every field, and its DOM holds the template's
// elements alone, the hostile text as text, one row per entry, and no script ran; the Korean
// text reads right, also where the page is served as another character set (the byte order
// mark decides). A screenshot of a page is written for review. Without Chromium the program
// ends with 77, which ctest counts as skipped.
#include <unistd.h>

#include <cstdlib>
#include <regex>
#include <set>

#include "CliFixture.h"
#include "tests/model/HtmlExportSample.h"

namespace kov {
namespace {

namespace fs = std::filesystem;
using test::CliRun;
using test::ReadText;

std::string g_chromium;

std::string FindChromium() {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    for (std::size_t start = 0; start <= dirs.size();) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string dir = dirs.substr(start, end - start);
        for (const char* name : {"chromium", "chromium-browser"}) {
            const std::string candidate = dir + "/" + name;
            if (!dir.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
        }
        start = end + 1;
    }
    return {};
}

std::string Base64(const std::string& bytes) {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t v = 0;
        for (std::size_t k = 0; k < 3; ++k)
            v = (v << 8) | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        for (std::size_t k = 0; k < 4; ++k)
            out += k <= n ? digits[(v >> (18 - 6 * k)) & 0x3F] : '=';
    }
    return out;
}

struct Element {
    std::string name;
    std::set<std::string> attributes;
};

// The elements of a DOM as Chromium serialises it: text keeps "<" as "&lt;", so every "<name"
// opens an element.
std::vector<Element> ElementsOf(const std::string& dom) {
    std::vector<Element> elements;
    const std::regex tag("<([a-zA-Z][a-zA-Z0-9]*)([^>]*)>");
    const std::regex attribute("([a-zA-Z-]+)=\"[^\"]*\"");
    for (auto it = std::sregex_iterator(dom.begin(), dom.end(), tag); it != std::sregex_iterator();
         ++it) {
        Element e{(*it)[1], {}};
        const std::string rest = (*it)[2];
        for (auto a = std::sregex_iterator(rest.begin(), rest.end(), attribute);
             a != std::sregex_iterator(); ++a)
            e.attributes.insert((*a)[1]);
        elements.push_back(e);
    }
    return elements;
}

std::size_t Count(const std::vector<Element>& elements, const std::string& name) {
    std::size_t n = 0;
    for (const Element& e : elements) n += e.name == name ? 1 : 0;
    return n;
}

class ExportBrowserTest : public test::CliFixture {
protected:
    // Runs Chromium headless on url with the given mode option; its standard output.
    std::string Chromium(const std::string& mode, const std::string& url) {
        const fs::path out = home_ / "chromium.out";
        const fs::path profile = home_ / "chromium-profile";
        std::string command = "HOME='" + home_.path().string() + "' timeout 120 '" + g_chromium +
                              "' --headless --disable-gpu --no-first-run --hide-scrollbars " +
                              "--user-data-dir='" + profile.string() + "' ";
        // Chromium's sandbox refuses to run as root.
        if (geteuid() == 0) command += "--no-sandbox ";
        command += mode + " '" + url + "' > '" + out.string() + "' 2> /dev/null";
        const int status = std::system(command.c_str());
        EXPECT_EQ(status, 0) << command;
        return ReadText(out);
    }
    std::string Dom(const std::string& url) { return Chromium("--dump-dom", url); }

    // The page kovarin-cli writes for July 2006 of ledger.
    fs::path Export(const LedgerCollections& ledger, const char* name) {
        WriteLedger(ledger);
        const fs::path file = home_ / name;
        const CliRun run =
            Cli({"export", "--from", "2006-07-01", "--to", "2006-07-31", "-o", file.string()});
        EXPECT_EQ(run.status, 0) << run.err;
        return file;
    }
};

TEST_F(ExportBrowserTest, HostileTextStaysText) {
    const fs::path page = Export(test::HostileLedger(), "hostile.html");
    const std::string dom = Dom("file://" + page.string());
    ASSERT_FALSE(dom.empty());

    const std::set<std::string> tags = {"html",  "head",  "title", "body", "font", "br",
                                        "style", "table", "tbody", "tr",   "td"};
    const std::set<std::string> attributes = {"bgcolor", "size",        "face",        "type",
                                              "class",   "cellspacing", "cellpadding", "align",
                                              "border",  "width"};
    const std::vector<Element> elements = ElementsOf(dom);
    for (const Element& e : elements) {
        EXPECT_TRUE(tags.count(e.name)) << e.name;
        for (const std::string& a : e.attributes) EXPECT_TRUE(attributes.count(a)) << a;
    }
    // The header, seven entries, the totals; nine cells each.
    EXPECT_EQ(Count(elements, "tr"), 9u);
    EXPECT_EQ(Count(elements, "td"), 81u);
    // No script ran: the memo's onload would have set the title.
    EXPECT_NE(dom.find("<title>Kovarin HTML Exporter</title>"), std::string::npos) << dom;
    for (const char* text :
         {"\"&gt;&lt;img src=x onerror=alert(1)&gt;", "&lt;svg onload=document.title=7&gt;",
          "&lt;script&gt;&amp;amp;", "&lt;img&gt;&amp;\"", "&lt;/TD&gt;\"",
          "조회기간: 2006년  7월  1일 ~ 2006년  7월 31일"}) {
        EXPECT_NE(dom.find(text), std::string::npos) << text;
    }

    // The same bytes with the memos not escaped do run: the checks above can tell.
    std::string raw = ReadText(page);
    for (const auto& [escaped, hostile] : {std::pair<std::string, std::string>{
             "&lt;svg onload=document.title=7&gt;", "<svg onload=document.title=7>"}}) {
        for (std::size_t at; (at = raw.find(escaped)) != std::string::npos;)
            raw.replace(at, escaped.size(), hostile);
    }
    const fs::path control = home_ / "control.html";
    test::WriteBytes(control, std::vector<std::uint8_t>(raw.begin(), raw.end()));
    const std::string ran = Dom("file://" + control.string());
    EXPECT_NE(ran.find("<title>7</title>"), std::string::npos) << ran;
    EXPECT_GT(Count(ElementsOf(ran), "svg"), 0u);
}

// Served as ISO-8859-1 the page still reads as UTF-8: the byte order mark outranks what the
// transport says. Without the mark the same bytes read as Latin letters.
TEST_F(ExportBrowserTest, ByteOrderMarkDecidesTheCharacterSet) {
    const std::string page = ReadText(Export(test::HtmlExportSample(), "sample.html"));
    ASSERT_EQ(page.substr(0, 3), "\xEF\xBB\xBF");
    const std::string korean =
        "<td width=\"180\" bgcolor=\"#fff0f0\" align=\"left\">"
        "대출:홍길동:생활비</td>";
    const std::string latin1 = "data:text/html;charset=iso-8859-1;base64,";
    const std::string withMark = Dom(latin1 + Base64(page));
    EXPECT_NE(withMark.find(korean), std::string::npos) << withMark;
    EXPECT_EQ(Count(ElementsOf(withMark), "tr"), 22u + 2u);
    const std::string withoutMark = Dom(latin1 + Base64(page.substr(3)));
    EXPECT_EQ(withoutMark.find(korean), std::string::npos);
    EXPECT_EQ(withoutMark.find("대출"), std::string::npos);
}

TEST_F(ExportBrowserTest, Screenshot) {
    const fs::path page = Export(test::HtmlExportSample(), "sample.html");
    const fs::path png = home_ / "export-page.png";
    Chromium("--window-size=800,680 --screenshot='" + png.string() + "'",
             "file://" + page.string());
    const std::string bytes = ReadText(png);
    ASSERT_GT(bytes.size(), 1000u);
    EXPECT_EQ(bytes.substr(0, 8), "\x89PNG\r\n\x1a\n");
    if (const char* wanted = std::getenv("KOVARIN_WRITE_SCREENSHOTS"); wanted && *wanted == '1')
        fs::copy_file(png, fs::path(KOVARIN_SCREENSHOT_DIR) / "export-page.png",
                      fs::copy_options::overwrite_existing);
}

}  // namespace
}  // namespace kov

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    kov::g_chromium = kov::FindChromium();
    if (kov::g_chromium.empty()) {
        std::printf("skipped: no Chromium on PATH (scripts/setup.sh installs Debian's)\n");
        return 77;
    }
    return RUN_ALL_TESTS();
}

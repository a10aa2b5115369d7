// The libraries the bank tool reads other programs' files with, as each
// edition has them: Debian's packages on Linux, and for Windows compiled from
// Debian's sources (cmake/WindowsImport.cmake), with less in them. What the
// readers need of them must hold on both: zip containers written by minizip
// and read back through the tool's ZipArchive, XML in the encodings libxml2
// knows without iconv, the HTML parser, and CSV.

#include "XmlStream.h"
#include "ZipArchive.h"
#include "ZipWrite.h"

#include <csv.h>
#include <doctest.h>
#include <libxml/HTMLparser.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Entry = ZipPart;

std::string utf16(const std::u16string &text, bool bigEndian)
{
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t u : text) {
        const char high = char(u >> 8), low = char(u & 0xFF);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

// The text of every text node, joined; empty when the stream failed.
std::string textOf(XmlStream &stream)
{
    std::string text;
    while (stream.next())
        if (stream.node() == XmlStream::Node::Text)
            text += stream.text();
    return stream.failed() ? std::string() : text;
}

struct CsvRows
{
    std::vector<std::vector<std::string>> rows{{}};
};

void csvField(void *field, std::size_t size, void *data)
{
    static_cast<CsvRows *>(data)->rows.back().emplace_back(static_cast<const char *>(field), size);
}

void csvRow(int, void *data)
{
    static_cast<CsvRows *>(data)->rows.emplace_back();
}

}  // namespace

TEST_CASE("a zip container written by minizip is read back through the tool's reader")
{
    const std::string document = "<w:document>" + std::string(5000, 'x') + "Сколько будет 2+2?</w:document>";
    const std::string container = zipOf({{"[Content_Types].xml", "<Types/>"},
                                         {"word/document.xml", document},
                                         {"word/secret.xml", "<w:document/>", false, "пароль"}});
    const ImportSource source(container);
    std::string error;
    auto zip = ZipArchive::open(source, error);
    REQUIRE_MESSAGE(zip, error);
    CHECK(zip->names() == std::vector<std::string>{"[Content_Types].xml", "word/document.xml", "word/secret.xml"});
    std::string data;
    CHECK(zip->read("word/document.xml", data, 1 << 20) == ZipArchive::Read::Done);
    CHECK(data == document);
    CHECK(zip->read("word/secret.xml", data, 1 << 20) == ZipArchive::Read::Encrypted);

    SUBCASE("an entry whose data is changed does not unpack")
    {
        // The document's deflated bytes follow its local header (30 bytes,
        // then the name); one of them changed breaks the data or its CRC.
        std::string damaged = container;
        const std::size_t header = damaged.find("word/document.xml");
        REQUIRE(header != std::string::npos);
        damaged[header + std::strlen("word/document.xml") + 4] ^= 0x55;
        const ImportSource damagedSource(damaged);
        auto damagedZip = ZipArchive::open(damagedSource, error);
        REQUIRE_MESSAGE(damagedZip, error);
        CHECK(damagedZip->read("word/document.xml", data, 1 << 20) == ZipArchive::Read::Damaged);
        CHECK(data.empty());
    }
}

TEST_CASE("XML in the encodings read without iconv")
{
    const std::u16string russian = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><q>Привет, мир</q>";
    struct Case
    {
        const char *name;
        std::string xml;
        std::string text;
    };
    const Case cases[] = {
        {"UTF-8 declared", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><q>Привет, мир</q>", "Привет, мир"},
        {"UTF-8 with a byte-order mark, undeclared", "\xEF\xBB\xBF<q>Привет, мир</q>", "Привет, мир"},
        {"UTF-16, little-endian", utf16(russian, false), "Привет, мир"},
        {"UTF-16, big-endian", utf16(russian, true), "Привет, мир"},
        {"ISO-8859-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><q>caf\xE9 \xAB\xBB</q>", "café «»"},
    };
    for (const Case &c : cases) {
        CAPTURE(c.name);
        XmlStream stream(c.xml);
        CHECK(textOf(stream) == c.text);
        CHECK_MESSAGE(!stream.failed(), stream.error());
    }

    // Windows-1251 is read where libxml2 has iconv, and refused where it has
    // not (the Windows build): never read as some other encoding.
    const std::string cp1251 = "<?xml version=\"1.0\" encoding=\"windows-1251\"?><q>\xCF\xF0\xE8\xE2\xE5\xF2</q>";
    XmlStream stream(cp1251);
    const std::string text = textOf(stream);
    CHECK((stream.failed() || text == "Привет"));
}

TEST_CASE("HTML parsed into a tree")
{
    struct Case
    {
        const char *name;
        std::string html;
        std::string text;
    };
    const Case cases[] = {
        {"tags and entities", "<p>Сколько <b>будет</b>&nbsp;2+2&#8230;</p>", "Сколько будет\u00A02+2…"},
        {"tags left open", "<ul><li>один<li>два</ul><p>три", "одиндватри"},
        {"a fragment, no document", "просто &laquo;текст&raquo;", "просто «текст»"},
    };
    for (const Case &c : cases) {
        CAPTURE(c.name);
        htmlDocPtr doc = htmlReadMemory(c.html.data(), int(c.html.size()), nullptr, "UTF-8",
                                        HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
        REQUIRE(doc);
        xmlChar *content = xmlNodeGetContent(xmlDocGetRootElement(doc));
        REQUIRE(content);
        CHECK(std::string(reinterpret_cast<const char *>(content)) == c.text);
        xmlFree(content);
        xmlFreeDoc(doc);
    }
}

TEST_CASE("CSV fields split by libcsv")
{
    struct Case
    {
        const char *name;
        std::string csv;
        std::vector<std::vector<std::string>> rows;  // the last, empty, is the one not begun
    };
    const Case cases[] = {
        {"quoted fields, a doubled quote, CRLF",
         "Вопрос;\"Ответ; с точкой с запятой\";\"в \"\"кавычках\"\"\"\r\nвторая;\r\n",
         {{"Вопрос", "Ответ; с точкой с запятой", "в \"кавычках\""}, {"вторая", ""}, {}}},
        {"a line break inside quotes, no break at the end", "\"две\nстроки\";б", {{"две\nстроки", "б"}, {}}},
    };
    for (const Case &c : cases) {
        CAPTURE(c.name);
        csv_parser parser;
        REQUIRE(csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI) == 0);
        csv_set_delim(&parser, ';');
        CsvRows rows;
        CHECK(csv_parse(&parser, c.csv.data(), c.csv.size(), csvField, csvRow, &rows) == c.csv.size());
        CHECK(csv_fini(&parser, csvField, csvRow, &rows) == 0);
        csv_free(&parser);
        CHECK(rows.rows == c.rows);
    }

    // A quote that ends a field before its end is an error in strict mode.
    csv_parser parser;
    REQUIRE(csv_init(&parser, CSV_STRICT) == 0);
    CsvRows rows;
    const std::string bad = "\"a\"b,c\n";
    CHECK(csv_parse(&parser, bad.data(), bad.size(), csvField, csvRow, &rows) < bad.size());
    CHECK(csv_error(&parser) == CSV_EPARSE);
    csv_free(&parser);
}

#include "HtmlText.h"

#include "Utf.h"

#include <libxml/HTMLparser.h>
#include <libxml/parserInternals.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// The text is parsed inside a body of ours: text at the top level would
// otherwise be put in a paragraph of its own (a break that was never written),
// and the teacher's own <html> and <body>, which a document copied whole
// brings, are then misplaced tags that libxml2 drops.
constexpr std::string_view Wrapper = "<body>";

bool isHtmlSpace(char32_t c)
{
    return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == U'\f' || c == 0xA0;
}

// Elements after which a browser starts a new line or block: a space here.
bool breaksText(std::string_view name)
{
    static const char *const names[] = {"br",      "p",       "div",    "li",         "ul",         "ol",     "tr",
                                        "td",      "th",      "table",  "thead",      "tbody",      "h1",     "h2",
                                        "h3",      "h4",      "h5",     "h6",         "blockquote", "hr",     "pre",
                                        "dd",      "dt",      "dl",     "section",    "article",    "header", "footer",
                                        "caption", "address", "figure", "figcaption", "center"};
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

// Elements whose content a browser never shows.
bool hidesText(std::string_view name)
{
    return name == "script" || name == "style" || name == "head" || name == "title" || name == "template";
}

std::string_view view(const xmlChar *text)
{
    return text ? std::string_view(reinterpret_cast<const char *>(text)) : std::string_view();
}

struct Converter
{
    explicit Converter(const std::vector<TextPos> &w)
        : where(w)
        , source(Wrapper)
    {
    }

    const std::vector<TextPos> &where;
    std::string source;               // the wrapper, then the text as UTF-8
    std::vector<std::size_t> starts;  // the byte in `source` where each point begins
    htmlParserCtxtPtr context = nullptr;
    int hidden = 0;           // depth in elements whose content is never shown
    std::size_t lastEnd = 0;  // the byte after what the previous event read

    PlainText out;
    bool pendingSpace = false;
    TextPos spaceAt;

    // The point that the byte `at` of `source` belongs to.
    TextPos placeOfByte(std::size_t at) const
    {
        if (starts.empty())
            return {};
        const auto next = std::upper_bound(starts.begin(), starts.end(), at);
        const std::size_t index = next == starts.begin() ? 0 : std::size_t(next - starts.begin()) - 1;
        return where[index];
    }

    // The bytes of `source` libxml2 has read so far.
    std::size_t consumed() const
    {
        const long n = xmlByteConsumed(context);
        return n < 0 ? lastEnd : std::min(std::size_t(n), source.size());
    }

    // The '<' that began the tag just read: the first after the previous event.
    TextPos tagStart(std::size_t end) const
    {
        const std::size_t open = source.find('<', lastEnd);
        return placeOfByte(open != std::string::npos && open < end ? open : lastEnd);
    }

    void space(const TextPos &at)
    {
        if (!pendingSpace)
            spaceAt = at;
        pendingSpace = true;
    }

    void put(char32_t c, const TextPos &at)
    {
        if (isHtmlSpace(c)) {
            space(at);
            return;
        }
        if (c == 0xAD)  // a soft hyphen shows nothing
            return;
        if (pendingSpace && !out.points.empty()) {
            out.points += U' ';
            out.where.push_back(spaceAt);
        }
        pendingSpace = false;
        out.points += c;
        out.where.push_back(at);
    }

    // A piece of text that ends where libxml2 now stands. Text as written is
    // the bytes just before that place, each character at its own; what
    // differs was decoded, an entity or a character reference, and takes the
    // place of the '&' it began with.
    void text(std::string_view chunk)
    {
        const std::size_t end = consumed();
        if (hidden == 0) {
            const std::u32string points = utf::toUtf32(chunk);
            if (chunk.size() <= end && source.compare(end - chunk.size(), chunk.size(), chunk) == 0) {
                std::size_t at = end - chunk.size();
                for (const char32_t c : points) {
                    put(c, placeOfByte(at));
                    at += utf::toUtf8(c).size();
                }
            } else {
                // The '&' read since the previous event, else its last byte.
                std::size_t from = std::max(lastEnd, end == 0 ? 0 : end - 1);
                for (std::size_t at = end; at > lastEnd; --at) {
                    if (source[at - 1] == '&') {
                        from = at - 1;
                        break;
                    }
                }
                for (const char32_t c : points)
                    put(c, placeOfByte(from));
            }
        }
        lastEnd = end;
    }

    void start(std::string_view name)
    {
        const std::size_t end = consumed();
        if (name == "img" && hidden == 0 && !out.picture)
            out.picture = tagStart(end);
        if (breaksText(name))
            space(tagStart(end));
        if (hidesText(name))
            ++hidden;
        lastEnd = end;
    }

    void finish(std::string_view name)
    {
        const std::size_t end = consumed();
        if (breaksText(name))
            space(tagStart(end));
        if (hidesText(name) && hidden > 0)
            --hidden;
        lastEnd = end;
    }
};

Converter &converter(void *context)
{
    auto *parser = static_cast<htmlParserCtxtPtr>(context);
    return *static_cast<Converter *>(parser->_private);
}

void onStart(void *context, const xmlChar *name, const xmlChar **)
{
    converter(context).start(view(name));
}

void onEnd(void *context, const xmlChar *name)
{
    converter(context).finish(view(name));
}

void onText(void *context, const xmlChar *text, int length)
{
    converter(context).text(std::string_view(reinterpret_cast<const char *>(text), std::size_t(std::max(length, 0))));
}

// A comment or a script's text (CDATA to libxml2): never shown, only passed over.
void onPassed(void *context, const xmlChar *, int)
{
    Converter &c = converter(context);
    c.lastEnd = c.consumed();
}

void onComment(void *context, const xmlChar *)
{
    onPassed(context, nullptr, 0);
}

}  // namespace

PlainText htmlToText(std::u32string_view points, const std::vector<TextPos> &where)
{
    Converter c(where);
    for (const char32_t p : points) {
        c.starts.push_back(c.source.size());
        utf::append(c.source, p);
    }
    if (c.source.size() > std::size_t(INT32_MAX))
        return {};

    xmlInitParser();
    htmlSAXHandler sax;
    std::memset(&sax, 0, sizeof sax);
    sax.startElement = onStart;
    sax.endElement = onEnd;
    sax.characters = onText;
    sax.ignorableWhitespace = onText;
    sax.cdataBlock = onPassed;
    sax.comment = onComment;

    c.context = htmlCreateMemoryParserCtxt(c.source.data(), int(c.source.size()));
    if (!c.context)
        return {};
    // The SAX handler is swapped in before parsing, as htmlSAXParseDoc does.
    if (c.context->sax)
        xmlFree(c.context->sax);
    c.context->sax = reinterpret_cast<xmlSAXHandlerPtr>(xmlMalloc(sizeof sax));
    std::memcpy(c.context->sax, &sax, sizeof sax);
    c.context->_private = &c;
    c.context->userData = c.context;
    // UTF-8 whatever a <meta> in the text says; no network, no messages.
    htmlCtxtUseOptions(c.context,
                       HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET | HTML_PARSE_NOIMPLIED
                           | HTML_PARSE_IGNORE_ENC);
    xmlSwitchEncoding(c.context, XML_CHAR_ENCODING_UTF8);
    htmlParseDocument(c.context);
    if (c.context->myDoc)
        xmlFreeDoc(c.context->myDoc);
    htmlFreeParserCtxt(c.context);
    return std::move(c.out);
}

#include "XmlStream.h"

#include "BankText.h"

#include <libxml/parser.h>
#include <libxml/xmlreader.h>

struct XmlStream::Private
{
    xmlTextReaderPtr reader = nullptr;
    const ImportSource *source = nullptr;
    XmlStream::Read read;
    std::int64_t at = 0;
    std::string readError;  // of the file under the stream
    XmlStream *owner = nullptr;
};

namespace {

std::string_view view(const xmlChar *text)
{
    return text ? std::string_view(reinterpret_cast<const char *>(text)) : std::string_view();
}

// libxml2's own words (English), within the tool's: its limit of nesting is
// the one a teacher meets first, as the parser reads ahead of the nodes.
std::string libxml2Says(const std::string &message)
{
    if (message.starts_with("Excessive depth in document"))
        return BankText::tr("the XML nests deeper than %1 elements").arg(256);
    if (message.empty())
        return BankText::tr("the XML is not well-formed");
    return BankText::tr("the XML is not well-formed here (%1)").arg(message);
}

// libxml2 passes its error as xmlErrorPtr, or as const xmlError * from 2.12:
// the handler takes whichever the installed version declares.
template<typename Function> struct ErrorHandler;
template<typename Error> struct ErrorHandler<void (*)(void *, Error)>
{
    static void handle(void *context, Error error)
    {
        auto *d = static_cast<XmlStream::Private *>(context);
        if (!error || error->level < XML_ERR_ERROR)
            return;
        std::string message = error->message ? error->message : "";
        while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
            message.pop_back();
        d->owner->noteError(libxml2Says(message), error->line);
    }
};

int readSource(void *context, char *buffer, int size)
{
    auto *d = static_cast<XmlStream::Private *>(context);
    const std::int64_t got = d->read ? d->read(buffer, std::size_t(size), d->readError)
                                     : d->source->readAt(d->at, buffer, std::size_t(size), d->readError);
    if (got < 0)
        return -1;
    d->at += got;
    return int(got);
}

int closeSource(void *)
{
    return 0;
}

// BIG_LINES: lines past 65535 are kept as they are, not as 65535.
constexpr int Options = XML_PARSE_NONET | XML_PARSE_NOCDATA | XML_PARSE_COMPACT | XML_PARSE_BIG_LINES;

}  // namespace

XmlStream::XmlStream(std::string_view bytes)
    : d(std::make_unique<Private>())
{
    xmlInitParser();
    if (bytes.size() > std::size_t(INT32_MAX)) {
        m_error = BankText::tr("the XML is larger than 2 GiB");
        return;
    }
    setUp(xmlReaderForMemory(bytes.data(), int(bytes.size()), nullptr, nullptr, Options));
}

XmlStream::XmlStream(const ImportSource &source)
    : d(std::make_unique<Private>())
{
    xmlInitParser();
    d->source = &source;
    setUp(xmlReaderForIO(readSource, closeSource, d.get(), nullptr, nullptr, Options));
}

XmlStream::XmlStream(Read read)
    : d(std::make_unique<Private>())
{
    xmlInitParser();
    d->read = std::move(read);
    setUp(xmlReaderForIO(readSource, closeSource, d.get(), nullptr, nullptr, Options));
}

XmlStream::~XmlStream()
{
    if (d->reader)
        xmlFreeTextReader(d->reader);
}

void XmlStream::setUp(void *reader)
{
    d->owner = this;
    d->reader = static_cast<xmlTextReaderPtr>(reader);
    if (!d->reader) {
        m_error = BankText::tr("the XML cannot be read");
        return;
    }
    xmlTextReaderSetStructuredErrorHandler(d->reader, ErrorHandler<xmlStructuredErrorFunc>::handle, d.get());
}

void XmlStream::noteError(const std::string &message, int line)
{
    if (m_error.empty()) {
        m_error = message.empty() ? BankText::tr("the XML is not well-formed") : message;
        m_errorLine = line;
    }
}

bool XmlStream::afterMove(int status)
{
    if (!d->readError.empty()) {
        m_error = d->readError;
        return false;
    }
    if (status < 0 && m_error.empty())
        noteError({}, line());
    if (status != 1 || failed())
        return false;
    switch (xmlTextReaderNodeType(d->reader)) {
    case XML_READER_TYPE_ELEMENT:
        m_node = Node::Start;
        if (xmlTextReaderDepth(d->reader) > MaxDepth) {
            noteError(BankText::tr("the XML nests deeper than %1 elements").arg(MaxDepth), line());
            return false;
        }
        break;
    case XML_READER_TYPE_END_ELEMENT:
        m_node = Node::End;
        break;
    case XML_READER_TYPE_TEXT:
    case XML_READER_TYPE_CDATA:
    case XML_READER_TYPE_WHITESPACE:
    case XML_READER_TYPE_SIGNIFICANT_WHITESPACE:
        m_node = Node::Text;
        break;
    case XML_READER_TYPE_DOCUMENT_TYPE:
    case XML_READER_TYPE_ENTITY_REFERENCE:
        // Of the file as a whole: the parser has read past the declaration's line.
        noteError(BankText::tr("the XML declares a document type (<!DOCTYPE>); files of questions have none, and "
                               "its entities are not read"),
                  0);
        return false;
    default:
        m_node = Node::Other;
        break;
    }
    return true;
}

bool XmlStream::next()
{
    if (!d->reader || failed())
        return false;
    return afterMove(xmlTextReaderRead(d->reader));
}

bool XmlStream::skip()
{
    if (!d->reader || failed())
        return false;
    if (m_node != Node::Start || isEmpty())
        return next();
    return afterMove(xmlTextReaderNext(d->reader));
}

bool XmlStream::isEmpty() const
{
    return xmlTextReaderIsEmptyElement(d->reader) == 1;
}

std::string_view XmlStream::name() const
{
    return view(xmlTextReaderConstLocalName(d->reader));
}

std::string_view XmlStream::namespaceUri() const
{
    return view(xmlTextReaderConstNamespaceUri(d->reader));
}

std::string_view XmlStream::text() const
{
    return view(xmlTextReaderConstValue(d->reader));
}

std::optional<std::string> XmlStream::attribute(const char *localName, const char *namespaceUri) const
{
    xmlChar *value = namespaceUri ? xmlTextReaderGetAttributeNs(d->reader, reinterpret_cast<const xmlChar *>(localName),
                                                                reinterpret_cast<const xmlChar *>(namespaceUri))
                                  : xmlTextReaderGetAttribute(d->reader, reinterpret_cast<const xmlChar *>(localName));
    if (!value)
        return std::nullopt;
    std::string text(reinterpret_cast<const char *>(value));
    xmlFree(value);
    return text;
}

int XmlStream::depth() const
{
    return xmlTextReaderDepth(d->reader);
}

int XmlStream::line() const
{
    if (!d->reader)
        return 0;
    // The parser reads ahead of the node the reader stands on, by a chunk of
    // the file: the node's own line, where it has one.
    if (const xmlNodePtr node = xmlTextReaderCurrentNode(d->reader)) {
        const long line = xmlGetLineNo(node);
        if (line > 0)
            return int(line);
    }
    return xmlTextReaderGetParserLineNumber(d->reader);
}

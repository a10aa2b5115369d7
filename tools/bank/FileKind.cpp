/*
 * Sorts an import source by its leading bytes, and a zip container further by the entries inside
 * it. Signature tests run one after another on the same head bytes, and the first match settles
 * the result. The outcome is a format with its reason, or a refusal worded for the user, never
 * both. When nothing matches, both stay unset.
 */
#include "FileKind.h"

#include "BankText.h"
#include "ZipArchive.h"

#include <algorithm>

namespace {

// OLE compound files: Office's sealed (password-protected) documents and the
// old .doc and .xls.
constexpr std::string_view CompoundFile = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

bool holds(std::string_view text, std::string_view what)
{
    return text.find(what) != std::string_view::npos;
}

FileKind zipKind(const ImportSource &source)
{
    FileKind kind;
    std::string error;
    const std::unique_ptr<ZipArchive> zip = ZipArchive::open(source, error);
    if (!zip) {
        kind.refusal = error;
        return kind;
    }
    if (zip->has("mimetype")) {
        std::string type;
        // The limit goes to read and again to describe, so change both together or the message
        // will name the wrong one.
        const ZipArchive::Read read = zip->read("mimetype", type, 256);
        if (read != ZipArchive::Read::Done) {
            kind.refusal = ZipArchive::describe(read, "mimetype", 256);
            return kind;
        }
        if (type == "application/vnd.oasis.opendocument.text") {
            kind.format = QuizFormat::Odt;
            kind.reason = BankText::tr("it is an OpenDocument text (%1)").arg(type);
        } else if (type == "application/vnd.oasis.opendocument.spreadsheet") {
            kind.format = QuizFormat::Ods;
            kind.reason = BankText::tr("it is an OpenDocument spreadsheet (%1)").arg(type);
        } else {
            kind.refusal = BankText::tr(
                               "it is an OpenDocument file of another kind (%1); questions are read from "
                               "text documents (.odt) and spreadsheets (.ods)")
                               .arg(type);
        }
        // Returning here means a container with a mimetype entry is never tried as Word or Excel.
        return kind;
    }
    if (zip->has("word/document.xml")) {
        kind.format = QuizFormat::Docx;
        kind.reason = BankText::tr("it is a zip container with word/document.xml, a Word document");
    } else if (zip->has("xl/workbook.xml")) {
        kind.format = QuizFormat::Xlsx;
        kind.reason = BankText::tr("it is a zip container with xl/workbook.xml, an Excel workbook");
    } else {
        kind.refusal = BankText::tr(
            "it is a zip container, but no Word or LibreOffice document and no "
            "spreadsheet");
    }
    return kind;
}

}  // namespace

FileKind fileKindOf(const ImportSource &source)
{
    const std::string_view head = source.head();
    FileKind kind;
    // The second signature is the end record that an empty zip starts with. Such a file also goes
    // to zipKind and ends in a refusal.
    if (head.starts_with("PK\x03\x04") || head.starts_with("PK\x05\x06"))
        return zipKind(source);
    if (head.starts_with(CompoundFile)) {
        // A sealed document keeps its content in a stream named so (UTF-16).
        const std::string_view sealed{"E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0", 32};
        // The name is 16 letters of two bytes each. Its length of 32 is given outright because a
        // view made from the bare literal would stop at the first zero byte, leaving just "E".
        kind.refusal = holds(head, sealed)
            ? BankText::tr(
                "it is an Office document protected by a password; open it, remove the password and "
                "save it again")
            : BankText::tr("it is an old Word or Excel file (.doc, .xls); save it as .docx or .xlsx");
        return kind;
    }
    if (head.starts_with("%PDF")) {
        kind.refusal = BankText::tr(
            "it is a PDF file, whose text cannot be told into questions and answers; save "
            "the test from Word or LibreOffice as .docx or .odt");
        return kind;
    }
    if (head.starts_with("{\\rtf")) {
        kind.refusal = BankText::tr("it is an RTF document; save it as .docx or .odt");
        return kind;
    }
    // Only this copy of the view is shortened, so the search below still covers the whole head.
    std::string_view text = head;
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    while (!text.empty()
           && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r' || text.front() == '\n'))
        text.remove_prefix(1);
    // A text that opens with <quiz passes the inner test by itself, so the refusal is reached only
    // after an <?xml opening.
    if (text.starts_with("<?xml") || text.starts_with("<quiz")) {
        if (holds(head, "<quiz")) {
            kind.format = QuizFormat::MoodleXml;
            kind.reason = BankText::tr("it is XML with a <quiz> element");
        } else {
            kind.refusal = BankText::tr("it is XML, but not Moodle XML: no <quiz> element");
        }
    }
    return kind;
}

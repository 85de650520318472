#include "printing/outside/printer2xls.h"

#include "printing/outside/pdf_sign.h"
#include "printing/outside/sel_printers.h"

#include "core/ediv/ediv.h"
#include "platform/runtime/rt_error.h"
#include "printing/device/private_temp.h"
#include "printing/outside/listing_sheet.h"
#include "printing/outside/side_file_reader.h"

#include <QFileInfo>
#include <QHash>

#include <xlsxwriter.h>

#include <algorithm>

namespace wd::printing {

namespace printer2xls_cpp {

constexpr int kMaxColumnChars = 60;

// A worksheet name spreadsheet programs accept: at most 31 characters,
// none of [ ] : * ? / \.
QString sheetName(const QString &documentName)
{
    QString name = documentName;
    for (QChar &ch : name) {
        if (QStringLiteral("[]:*?/\\").contains(ch))
            ch = QLatin1Char(' ');
    }
    name = name.trimmed().left(31).trimmed();
    if (name.startsWith(QLatin1Char('\'')))
        name.remove(0, 1);
    return name.isEmpty() ? QStringLiteral("Listagem") : name;
}

QString numberFormat(int decimals)
{
    return decimals > 0 ? QStringLiteral("#,##0.") + QString(decimals, QLatin1Char('0')) : QStringLiteral("#,##0");
}

// Writes the sheet as a workbook; 0, or the error and its text.
qint32 writeWorkbook(const ListingSheet &sheet, const QString &name, const QString &path, QString &message)
{
    const QByteArray file = path.toLocal8Bit();
    QByteArray tmp = privateTempFolder().toLocal8Bit();
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = tmp.data();
    lxw_workbook *workbook = workbook_new_opt(file.constData(), &options);
    if (!workbook) {
        message = QStringLiteral("Não foi possível criar o ficheiro %1.").arg(path);
        return rterr::PathFileAccessError;
    }
    lxw_worksheet *worksheet = workbook_add_worksheet(workbook, sheetName(name).toUtf8().constData());
    if (!worksheet)
        worksheet = workbook_add_worksheet(workbook, nullptr);
    for (int c = 0; c < sheet.columns; ++c) {
        const int chars = std::clamp(sheet.columnChars[size_t(c)] + 2, 8, kMaxColumnChars);
        worksheet_set_column(worksheet, lxw_col_t(c), lxw_col_t(c), chars, nullptr);
    }
    QHash<QString, lxw_format *> formats;
    auto formatFor = [&](const QString &numFmt, bool bold) -> lxw_format * {
        const QString key = numFmt + (bold ? QStringLiteral("|b") : QString());
        if (key.isEmpty())
            return nullptr;
        if (lxw_format *f = formats.value(key))
            return f;
        lxw_format *f = workbook_add_format(workbook);
        if (!numFmt.isEmpty())
            format_set_num_format(f, numFmt.toUtf8().constData());
        if (bold)
            format_set_bold(f);
        formats.insert(key, f);
        return f;
    };
    for (const SheetCell &cell : sheet.cells) {
        const lxw_row_t row = lxw_row_t(cell.row);
        const lxw_col_t col = lxw_col_t(cell.column);
        switch (cell.kind) {
        case SheetCell::Kind::Number:
            worksheet_write_number(worksheet, row, col, cell.number, formatFor(numberFormat(cell.decimals), cell.bold));
            break;
        case SheetCell::Kind::Date: {
            lxw_datetime when{cell.year, cell.month, cell.day, 0, 0, 0.0};
            worksheet_write_datetime(worksheet, row, col, &when, formatFor(QStringLiteral("dd-mm-yyyy"), cell.bold));
            break;
        }
        case SheetCell::Kind::Text:
            worksheet_write_string(worksheet, row, col, cell.text.toUtf8().constData(), formatFor(QString(), cell.bold));
            break;
        }
    }
    const lxw_error closed = workbook_close(workbook);
    if (closed != LXW_NO_ERROR) {
        message = QStringLiteral("Não foi possível escrever o ficheiro %1 (%2).")
                      .arg(path, QString::fromUtf8(lxw_strerror(closed)));
        return rterr::PathFileAccessError;
    }
    return 0;
}

// The listing-to-spreadsheet conversion over libxlsxwriter.
class Printer2Xls : public CPrinter2XLS {
public:
    void Converte(const QString &sideFile, const QString &spreadsheet) override
    {
        convert(sideFile, spreadsheet, QFileInfo(spreadsheet).completeBaseName(), false);
    }

    QString ConverteClean(const QString &sideFile, const QString &server, const QString &database,
                          const QString &authentication, const QString &login, const QString &password,
                          const QString &documentName, const QString &userCode) override
    {
        // The listing needs no connection: the connection's values go no further.
        Q_UNUSED(server)
        Q_UNUSED(database)
        Q_UNUSED(authentication)
        Q_UNUSED(login)
        Q_UNUSED(password)
        Q_UNUSED(userCode)
        QString base = gEDiv().CheckFileName(documentName).trimmed();
        if (base.isEmpty())
            base = QStringLiteral("Listagem");
        QString path;
        try {
            path = uniqueTempPath(base, QStringLiteral(".xlsx"));
        } catch (const RtError &e) {
            m_error = qint32(e.number());
            m_message = e.description();
            return {};
        }
        return convert(sideFile, path, documentName, true) ? path : QString();
    }

    qint32 LastErrorNum() const override { return m_error; }
    QString LastErrorMessage() const override { return m_message; }

private:
    bool convert(const QString &sideFile, const QString &spreadsheet, const QString &name, bool clean)
    {
        m_error = 0;
        m_message.clear();
        QString why;
        const std::optional<std::vector<SideFileRecord>> records = readSideFile(sideFile, &why);
        if (!records) {
            m_error = rterr::FileNotFound;
            m_message = why;
            return false;
        }
        m_error = writeWorkbook(layOutListing(*records, clean), name, spreadsheet, m_message);
        return m_error == 0;
    }

    qint32 m_error = 0;
    QString m_message;
};

} // namespace printer2xls_cpp

void registerPrintingComponents()
{
    components::ComponentRegistry::instance().add(
        kPrinter2XlsProgId, [] { return std::make_unique<printer2xls_cpp::Printer2Xls>(); });
    components::ComponentRegistry::instance().add(kSelPrintersProgId, &makeSelPrinters);
    components::ComponentRegistry::instance().add(kPdfSignProgId, &makePdfSign);
}

void ensurePrintingComponents()
{
    static const bool registered = [] {
        registerPrintingComponents();
        return true;
    }();
    Q_UNUSED(registered)
}

} // namespace wd::printing

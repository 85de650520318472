#include "rules/spreadsheet/spreadsheet_reader.h"

#include "platform/runtime/regional.h"
#include "platform/runtime/rt_error.h"
#include "platform/runtime/variant.h"

#include <QDate>
#include <QFileInfo>
#include <QXmlStreamReader>

#include <freexl.h>
#include <zip.h>

#include <cmath>
#include <memory>

namespace wd::spreadsheet {

void Worksheet::setCell(int row, int column, const QString &text)
{
    if (text.isEmpty())
        return;
    m_cells.insert(key(row, column), text);
    if (firstUsedRow == 0 || row < firstUsedRow) {
        const int last = firstUsedRow == 0 ? row : firstUsedRow + usedRowCount - 1;
        firstUsedRow = row;
        usedRowCount = last - row + 1;
    } else if (row > firstUsedRow + usedRowCount - 1) {
        usedRowCount = row - firstUsedRow + 1;
    }
}

namespace spreadsheet_reader_cpp {

[[noreturn]] void falha(const QString &texto)
{
    throw RtError(1004, texto);
}

// A number as the run time writes it, with "." whatever the settings.
QString numeroComoTexto(double valor)
{
    if (!std::isfinite(valor))
        return {};
    QString t = Variant(valor).toString();
    const QChar decimal = RegionalSettings::current().decimalSeparator();
    if (decimal != QLatin1Char('.'))
        t.replace(decimal, QLatin1Char('.'));
    return t;
}

// A serial date of the 1900 system (day 60 the fictitious 29 February).
QString dataDeSerie(double serie)
{
    const qint64 dias = qint64(std::floor(serie));
    const QDate data = QDate(1899, 12, 30).addDays(dias < 61 ? dias + 1 : dias);
    return data.toString(QStringLiteral("dd-MM-yyyy"));
}

// --- .xlsx ---

struct ZipCloser {
    void operator()(zip_t *z) const { zip_discard(z); }
};
using ZipPtr = std::unique_ptr<zip_t, ZipCloser>;

class Pacote {
public:
    Pacote(const QString &caminho, const Limits &limites) : m_limites(limites)
    {
        int erro = 0;
        m_zip.reset(zip_open(QFile::encodeName(caminho).constData(), ZIP_RDONLY, &erro));
        if (!m_zip)
            falha(QStringLiteral("O ficheiro ") + caminho + QStringLiteral(" não é uma folha de cálculo que se possa ler."));
        if (zip_get_num_entries(m_zip.get(), 0) > m_limites.maxEntries)
            falha(QStringLiteral("A folha de cálculo tem demasiados ficheiros internos."));
    }

    bool tem(const QString &nome) const
    {
        return zip_name_locate(m_zip.get(), nome.toUtf8().constData(), ZIP_FL_NOCASE) >= 0;
    }

    // An entry's bytes; none when the entry is missing. Sizes are checked
    // against what the entry says and against what it really gives.
    QByteArray le(const QString &nome)
    {
        const zip_int64_t indice = zip_name_locate(m_zip.get(), nome.toUtf8().constData(), ZIP_FL_NOCASE);
        if (indice < 0)
            return {};
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(m_zip.get(), zip_uint64_t(indice), 0, &st) < 0)
            falha(QStringLiteral("A folha de cálculo está danificada."));
        const qint64 maximo = std::min(m_limites.maxEntryBytes, m_limites.maxTotalBytes - m_total);
        if ((st.valid & ZIP_STAT_SIZE) && qint64(st.size) > maximo)
            excesso();
        zip_file_t *f = zip_fopen_index(m_zip.get(), zip_uint64_t(indice), 0);
        if (!f)
            falha(QStringLiteral("A folha de cálculo está danificada."));
        QByteArray out;
        char bloco[65536];
        for (;;) {
            const zip_int64_t n = zip_fread(f, bloco, sizeof bloco);
            if (n < 0) {
                zip_fclose(f);
                falha(QStringLiteral("A folha de cálculo está danificada."));
            }
            if (n == 0)
                break;
            if (out.size() + n > maximo) {
                zip_fclose(f);
                excesso();
            }
            out.append(bloco, qsizetype(n));
        }
        zip_fclose(f);
        m_total += out.size();
        return out;
    }

private:
    [[noreturn]] static void excesso()
    {
        falha(QStringLiteral("A folha de cálculo é demasiado grande para ser lida."));
    }

    Limits m_limites;
    ZipPtr m_zip;
    qint64 m_total = 0;
};

// The first sheet's part: the workbook's first sheet, through its relation.
QString parteDaPrimeiraFolha(Pacote &pacote)
{
    QString relacao;
    {
        QXmlStreamReader xml(pacote.le(QStringLiteral("xl/workbook.xml")));
        while (!xml.atEnd() && relacao.isEmpty())
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("sheet"))
                for (const QXmlStreamAttribute &a : xml.attributes())
                    if (a.name() == QLatin1String("id"))
                        relacao = a.value().toString();
    }
    if (!relacao.isEmpty()) {
        QXmlStreamReader xml(pacote.le(QStringLiteral("xl/_rels/workbook.xml.rels")));
        while (!xml.atEnd())
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("Relationship")
                && xml.attributes().value(QLatin1String("Id")) == relacao) {
                QString alvo = xml.attributes().value(QLatin1String("Target")).toString();
                if (alvo.startsWith(QLatin1Char('/')))
                    return alvo.mid(1);
                return QStringLiteral("xl/") + alvo;
            }
    }
    return QStringLiteral("xl/worksheets/sheet1.xml");
}

// The text of an element and of every <t> below it (rich runs), phonetic
// guides left out.
QString textoDe(QXmlStreamReader &xml)
{
    QString out;
    int profundidade = 1;
    bool foneticos = false;
    while (profundidade > 0 && !xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            ++profundidade;
            if (xml.name() == QLatin1String("rPh"))
                foneticos = true;
            else if (xml.name() == QLatin1String("t") && !foneticos)
                out += xml.readElementText(QXmlStreamReader::IncludeChildElements), --profundidade;
            break;
        case QXmlStreamReader::EndElement:
            --profundidade;
            if (xml.name() == QLatin1String("rPh"))
                foneticos = false;
            break;
        default:
            break;
        }
    }
    return out;
}

QStringList textosPartilhados(Pacote &pacote)
{
    QStringList out;
    QXmlStreamReader xml(pacote.le(QStringLiteral("xl/sharedStrings.xml")));
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("si"))
            out << textoDe(xml);
    return out;
}

bool formatoDeData(int id, const QString &codigo)
{
    if ((id >= 14 && id <= 17) || id == 22)
        return true;
    if (codigo.isEmpty())
        return false;
    // A custom format is a date when it names a day or a year outside its
    // quoted texts and bracketed parts.
    bool aspas = false;
    int parenteses = 0;
    for (const QChar c : codigo) {
        if (c == QLatin1Char('"'))
            aspas = !aspas;
        else if (!aspas && c == QLatin1Char('['))
            ++parenteses;
        else if (!aspas && c == QLatin1Char(']'))
            --parenteses;
        else if (!aspas && parenteses == 0
                 && (c.toLower() == QLatin1Char('d') || c.toLower() == QLatin1Char('y')))
            return true;
    }
    return false;
}

// Which cell styles show their number as a date.
QList<bool> estilosDeData(Pacote &pacote)
{
    QHash<int, QString> codigos;
    QList<bool> out;
    QXmlStreamReader xml(pacote.le(QStringLiteral("xl/styles.xml")));
    bool cellXfs = false;
    while (!xml.atEnd()) {
        const auto t = xml.readNext();
        if (t == QXmlStreamReader::StartElement) {
            if (xml.name() == QLatin1String("numFmt"))
                codigos.insert(xml.attributes().value(QLatin1String("numFmtId")).toInt(),
                               xml.attributes().value(QLatin1String("formatCode")).toString());
            else if (xml.name() == QLatin1String("cellXfs"))
                cellXfs = true;
            else if (cellXfs && xml.name() == QLatin1String("xf")) {
                const int id = xml.attributes().value(QLatin1String("numFmtId")).toInt();
                out << formatoDeData(id, codigos.value(id));
            }
        } else if (t == QXmlStreamReader::EndElement && xml.name() == QLatin1String("cellXfs")) {
            cellXfs = false;
        }
    }
    return out;
}

// "B12" -> row 12, column 2.
bool referencia(QStringView ref, int &linha, int &coluna)
{
    int c = 0;
    qsizetype i = 0;
    for (; i < ref.size() && ref[i].isLetter(); ++i) {
        c = c * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        if (c > 16384)
            return false;
    }
    bool ok = false;
    const int l = ref.mid(i).toInt(&ok);
    if (i == 0 || !ok || l < 1 || l > 1048576)
        return false;
    linha = l;
    coluna = c;
    return true;
}

Worksheet leXlsx(const QString &caminho, const Limits &limites)
{
    Pacote pacote(caminho, limites);
    const QString parte = parteDaPrimeiraFolha(pacote);
    if (!pacote.tem(parte))
        falha(QStringLiteral("O ficheiro ") + caminho + QStringLiteral(" não tem folhas de cálculo."));
    const QStringList partilhados = textosPartilhados(pacote);
    const QList<bool> datas = estilosDeData(pacote);
    Worksheet folha;
    QXmlStreamReader xml(pacote.le(parte));
    int linha = 0;
    int coluna = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("row")) {
            const int r = xml.attributes().value(QLatin1String("r")).toInt();
            linha = r > 0 ? r : linha + 1;
            coluna = 0;
            continue;
        }
        if (xml.name() != QLatin1String("c"))
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        int l = linha;
        int c = coluna + 1;
        if (a.hasAttribute(QLatin1String("r")) && !referencia(a.value(QLatin1String("r")), l, c))
            falha(QStringLiteral("A folha de cálculo está danificada."));
        linha = l;
        coluna = c;
        const QString tipo = a.value(QLatin1String("t")).toString();
        const int estilo = a.value(QLatin1String("s")).toInt();
        QString valor;
        bool temValor = false;
        QString embutido;
        // The cell's children: its kept value, an inline text, a formula.
        while (!xml.atEnd()) {
            const auto t = xml.readNext();
            if (t == QXmlStreamReader::EndElement && xml.name() == QLatin1String("c"))
                break;
            if (t != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1String("v")) {
                valor = xml.readElementText();
                temValor = true;
            } else if (xml.name() == QLatin1String("is")) {
                embutido = textoDe(xml);
            } else {
                xml.skipCurrentElement();
            }
        }
        QString texto;
        if (tipo == QLatin1String("inlineStr")) {
            texto = embutido;
        } else if (!temValor) {
            continue;
        } else if (tipo == QLatin1String("s")) {
            texto = partilhados.value(valor.toInt());
        } else if (tipo == QLatin1String("str") || tipo == QLatin1String("e")) {
            texto = valor;
        } else if (tipo == QLatin1String("b")) {
            texto = Variant(valor.trimmed() == QLatin1String("1")).toString();
        } else {
            bool ok = false;
            const double numero = valor.toDouble(&ok);
            if (!ok)
                texto = valor;
            else if (datas.value(estilo))
                texto = dataDeSerie(numero);
            else
                texto = numeroComoTexto(numero);
        }
        folha.setCell(l, c, texto);
    }
    if (xml.hasError() && xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
        falha(QStringLiteral("A folha de cálculo está danificada: ") + xml.errorString());
    return folha;
}

// --- .xls ---

struct XlsCloser {
    void operator()(const void *h) const { freexl_close(h); }
};

QString dataIso(const char *texto)
{
    // "yyyy-mm-dd[ hh:mm:ss]" as the program writes dates.
    const QString t = QString::fromUtf8(texto);
    const QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        return t;
    return d.toString(QStringLiteral("dd-MM-yyyy")) + t.mid(10);
}

Worksheet leXls(const QString &caminho, const Limits &limites)
{
    if (QFileInfo(caminho).size() > limites.maxTotalBytes)
        falha(QStringLiteral("A folha de cálculo é demasiado grande para ser lida."));
    const void *h = nullptr;
    if (freexl_open(QFile::encodeName(caminho).constData(), &h) != FREEXL_OK || !h) {
        if (h)
            freexl_close(h);
        falha(QStringLiteral("O ficheiro ") + caminho + QStringLiteral(" não é uma folha de cálculo que se possa ler."));
    }
    const std::unique_ptr<const void, XlsCloser> fecha(h);
    unsigned int linhas = 0;
    unsigned short colunas = 0;
    if (freexl_select_active_worksheet(h, 0) != FREEXL_OK || freexl_worksheet_dimensions(h, &linhas, &colunas) != FREEXL_OK)
        falha(QStringLiteral("O ficheiro ") + caminho + QStringLiteral(" não tem folhas de cálculo."));
    Worksheet folha;
    for (unsigned int r = 0; r < linhas; ++r)
        for (unsigned short c = 0; c < colunas; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(h, r, c, &v) != FREEXL_OK)
                continue;
            QString texto;
            switch (v.type) {
            case FREEXL_CELL_INT:
                texto = QString::number(v.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                texto = numeroComoTexto(v.value.double_value);
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
                texto = QString::fromUtf8(v.value.text_value);
                break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
                texto = dataIso(v.value.text_value);
                break;
            case FREEXL_CELL_TIME:
                texto = QString::fromUtf8(v.value.text_value);
                break;
            default:
                break;
            }
            folha.setCell(int(r) + 1, int(c) + 1, texto);
        }
    return folha;
}

} // namespace spreadsheet_reader_cpp

Worksheet readFirstWorksheet(const QString &path, const Limits &limits)
{
    using namespace spreadsheet_reader_cpp;
    if (!QFileInfo(path).isFile())
        throw RtError::standard(53);
    if (path.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive))
        return leXls(path, limits);
    return leXlsx(path, limits);
}

} // namespace wd::spreadsheet

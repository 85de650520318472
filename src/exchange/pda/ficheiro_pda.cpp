/*
 * Turns a salesman's PDA_ tables into the text of a handheld file and writes that text to disk.
 * seccaoConfig gives the first line and seccao appends one line per row, both through
 * acrescentaLinha, which writes a letter, the fields and a line end. Characters are checked
 * against Windows-1252 field by field, so a refusal can name table, column and row.
 * escreveFicheiro converts the finished text to bytes and checks it once more before touching the
 * disk.
 */
#include "exchange/pda/ficheiro_pda.h"

#include "core/ediv/ediv.h"
#include "core/text/vb_text.h"
#include "exchange/format/origem.h"
#include "exchange/format/texto_valor.h"
#include "exchange/reads/leitura.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/format.h"
#include "platform/runtime/rt_error.h"
#include "rules/ravo/ravo.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cmath>
#include <vector>

namespace wd::exchange::pda {

namespace ficheiro_pda_cpp {
namespace {

const QString kFimLinha = QStringLiteral("\r\n");

// The origin's description opens the refusal's sentence, hence the capital; an empty text has no
// first character to change.
QString inicioDeFrase(QString texto)
{
    if (!texto.isEmpty())
        texto[0] = texto[0].toUpper();
    return texto;
}

// A character the handheld's page cannot carry: nothing is cut or replaced,
// the export stops.
void verificaPaginaPDA(const QString &texto, const Origem &origem)
{
    const qsizetype fora = ansi::firstOutsidePage(texto);
    if (fora < 0)
        return;
    // A character beyond U+FFFF takes two UTF-16 units, which are joined so that the message shows
    // the real one: D83D DE00 is reported as U+1F600. Smaller codes are padded to four digits, as
    // in U+0416.
    const char32_t codigo = texto.at(fora).isHighSurrogate() && fora + 1 < texto.size()
                                ? QChar::surrogateToUcs4(texto.at(fora), texto.at(fora + 1))
                                : char32_t(texto.at(fora).unicode());
    throw RtError(rterr::InvalidProcedureCall,
                  QStringLiteral("%1 tem o carácter «%2» (U+%3), que a página Windows-1252 do ficheiro para o PDA "
                                 "não tem: o ficheiro não foi escrito.")
                      .arg(inicioDeFrase(origem.descricao()), QString::fromUcs4(&codigo, 1),
                           QStringLiteral("%1").arg(quint32(codigo), 4, 16, QLatin1Char('0')).toUpper()));
}

// The field writer; the origin is built only for a refusal.
template <class FazOrigem> QString escreveCampo(const Variant &valor, const CampoPDA &c, const FazOrigem &origem)
{
    const QString texto = textoPorDefeito(valor);
    // The origin is a callable because naming the row reads the recordset again, which would be
    // wasted on each field that passes.
    if (ansi::firstOutsidePage(texto) >= 0)
        verificaPaginaPDA(texto, origem());
    return gEDiv().Zerar(texto, c.largura, QStringLiteral(" "), c.alinha == Alinha::D);
}

// Writes the number without padding, so these fields have no fixed width.
template <class FazOrigem> QString escreveNumeroInicial(const Variant &valor, const FazOrigem &origem)
{
    const QString texto = textoPorDefeito(valor);
    if (ansi::firstOutsidePage(texto) >= 0)
        verificaPaginaPDA(texto, origem());
    const double numero = rt::val(texto);
    // Whole numbers lose their decimals: 12.00 is written as 12, while 12.5 takes the path below.
    // Under 1e15 a double holds each whole number exactly and the cast to qint64 cannot overflow.
    if (std::fabs(numero) < 1e15 && numero == std::trunc(numero))
        return QString::number(qint64(numero));
    return textoPorDefeito(Variant(numero));
}

// The columns of a section's fields, found once for the whole query.
std::vector<ado::Field> colunas(const ado::Recordset &rs, std::span<const CampoPDA> campos)
{
    // Entry i belongs to campos[i], and acrescentaLinha relies on that pairing. The fields follow
    // the recordset's current row, so one lookup serves all rows.
    std::vector<ado::Field> out;
    out.reserve(campos.size());
    for (const CampoPDA &c : campos)
        out.push_back(rs(QString::fromLatin1(c.coluna)));
    return out;
}

// The row a refusal names: its NumRegisto, or its place in the section.
QString registoDe(const ado::Recordset &rs, long linha)
{
    // linha counts from 1 within the section and is used only when NumRegisto is Null.
    const Variant numero = rs(QStringLiteral("NumRegisto")).Value();
    return numero.isNull() ? QStringLiteral("linha %1").arg(linha)
                           : QStringLiteral("NumRegisto ") + textoPorDefeito(numero);
}

// One line: the letter, the fields, CR LF.
void acrescentaLinha(QString &texto, QChar letra, const std::vector<ado::Field> &valores,
                     std::span<const CampoPDA> campos, const char *tabela, const ado::Recordset &rs, long linha,
                     bool comDecimais)
{
    texto += letra;
    for (size_t i = 0; i < campos.size(); ++i) {
        const Variant valor = valores[i].Value();
        // Captures by reference and is called at once or not at all, inside this pass of the loop.
        const auto origem = [&] {
            return Origem::daColuna(QString::fromLatin1(tabela), QString::fromLatin1(campos[i].coluna),
                                    registoDe(rs, linha));
        };
        // The unpadded form needs both conditions: comDecimais, which only the settings line sets,
        // and a position that numeroSemFill picks.
        texto += comDecimais && numeroSemFill(int(i)) ? escreveNumeroInicial(valor, origem)
                                                      : escreveCampo(valor, campos[i], origem);
    }
    texto += kFimLinha;
}

} // namespace
} // namespace ficheiro_pda_cpp

// Takes the first row only; without a row the text is empty, and the caller goes on with the
// sections.
QString seccaoConfig(const ado::Connection &conn, const QString &vendedor)
{
    using namespace ficheiro_pda_cpp;
    ado::Recordset rs = leitura(conn, QStringLiteral("Select * from PDA_Config With (NoLock) where Vendedor=?"), {vendedor});
    QString texto;
    if (!rs.Eof())
        acrescentaLinha(texto, u'A', colunas(rs, camposConfig()), camposConfig(), "PDA_Config", rs, 1, true);
    rs.Close();
    return texto;
}

void seccao(const SeccaoPDA &s, const QString &vendedor, const ado::Connection &conn, const PassoProgresso &passo,
            QString &texto)
{
    using namespace ficheiro_pda_cpp;
    const QString tabela = QString::fromLatin1(s.tabela);
    QString campoContador;
    // The count is made before the rows are read because the caption and the bar need it first.
    // The condition is passed as text, so the salesman is quoted here, whereas the query below
    // binds him as a parameter.
    const long total = gRavo().ContaRegistos_lng(tabela, campoContador,
                                                 QStringLiteral(" and Vendedor=") + db::sqlQuote(vendedor)
                                                     + QStringLiteral(" "),
                                                 &conn);
    // Only the closing parenthesis is added here, so the section's caption has to bring the
    // opening one.
    passo(QString::fromUtf8(s.legenda) + QString::number(total) + u')');
    gRavo().prgMenu(true, total);

    const QString ordem = QStringLiteral(" order by ") + QString::fromLatin1(s.ordem);
    // Table and order names cannot be bound as parameters, so they are joined into the statement
    // from the section's own description. With todasAsLinhas the rows of all salesmen are read.
    ado::Recordset rs =
        s.todasAsLinhas
            ? leitura(conn, QStringLiteral("Select * from ") + tabela + QStringLiteral(" With (NoLock) ") + ordem, {})
            : leitura(conn, QStringLiteral("Select * from ") + tabela + QStringLiteral(" With (NoLock) where Vendedor=?")
                                + ordem,
                      {vendedor});
    // An empty section adds nothing to the text, not even its letter.
    if (!rs.Eof()) {
        const std::vector<ado::Field> valores = colunas(rs, s.campos);
        const QChar letra = QLatin1Char(s.letra);
        for (long linha = 1; !rs.Eof(); rs.MoveNext(), ++linha) {
            gRavo().prgMenu_Value();
            acrescentaLinha(texto, letra, valores, s.campos, s.tabela, rs, linha, false);
        }
    }
    rs.Close();
}

QByteArray bytesDoFicheiro(const QString &texto)
{
    // One byte for each UTF-16 unit is enough, since a character of Windows-1252 takes one of
    // each. The buffer starts uninitialized and is returned only when the whole conversion
    // succeeded.
    QByteArray bytes(texto.size(), Qt::Uninitialized);
    if (!ansi::fromUnicodeExact(texto, bytes.data()))
        throw RtError(rterr::InvalidProcedureCall,
                      QStringLiteral("O texto do ficheiro para o PDA tem um carácter que a página Windows-1252 não "
                                     "tem: o ficheiro não foi escrito."));
    return bytes;
}

void escreveFicheiro(const QString &caminho, const QString &texto)
{
    // Converted before the file is opened, so a character outside the page leaves an earlier file
    // as it was.
    const QByteArray bytes = bytesDoFicheiro(texto);
    const QString pasta = QFileInfo(caminho).absolutePath();
    // Builds the error without throwing it, so each place below shows its own throw.
    const auto recusa = [&](const QString &porque) {
        return RtError(rterr::PathNotFound, QStringLiteral("O ficheiro %1 não pôde ser escrito na pasta temporária "
                                                           "%2: %3")
                                                .arg(QFileInfo(caminho).fileName(), QDir::toNativeSeparators(pasta),
                                                     porque));
    };
    if (!QFileInfo(pasta).isDir())
        throw recusa(QStringLiteral("a pasta não existe."));
    // Written aside and renamed over the last one: never a half file.
    QSaveFile ficheiro(caminho);
    if (!ficheiro.open(QIODevice::WriteOnly))
        throw recusa(ficheiro.errorString());
    // A short write skips the commit. Without a commit QSaveFile discards its temporary file, and
    // the earlier file stays.
    if (ficheiro.write(bytes) != bytes.size() || !ficheiro.commit())
        throw recusa(ficheiro.errorString());
}

} // namespace wd::exchange::pda

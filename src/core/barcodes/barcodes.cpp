/*
 * Finds or allocates the barcode of a product variant, and leads from a barcode back to its
 * product, variant and lot. The functions that read the tables stop when barcodesOn says no, and
 * send their values through query. Allocation looks for a code without a lock first, then locks,
 * looks again, takes the next code from nextBarcodeAfter, writes it and reads it back.
 */
#include "core/barcodes/barcodes.h"

#include "core/ediv/ediv.h"
#include "core/lookup/field_lookup.h"
#include "core/session/session_state.h"
#include "platform/db/ado/command.h"
#include "platform/db/ado/recordset.h"

#include <QStringList>

namespace wd {

namespace barcodes_cpp {

bool barcodesOn(ado::Connection &conn)
{
    return LeCampoTabela(QStringLiteral("ParamGeral"), QStringLiteral("CodigoBarras"), {}, {}, {}, conn)
        == u"1";
}

// Binds the values to the question marks by position, so their order must be that of the marks in
// the SQL. Each goes as text with a declared size of at least 1, which also covers an empty value.
ado::Recordset query(const ado::Connection &conn, const QString &sql, const QStringList &values,
                     long *affected = nullptr)
{
    ado::Command cmd;
    cmd.setActiveConnection(conn);
    cmd.setCommandText(sql);
    cmd.setCommandType(ado::adCmdText);
    for (const QString &value : values)
        cmd.Parameters().Append(cmd.CreateParameter({}, ado::adVarChar, ado::adParamInput,
                                                    qMax<long>(1, long(value.size())), Variant(value)));
    return cmd.Execute(affected);
}

// Decimal text plus one, in digits: exact however long the code is.
QString plusOne(const QString &digits)
{
    // No digits count as 0, so the result is then "1".
    QString out = digits.isEmpty() ? QStringLiteral("0") : digits;
    for (qsizetype i = out.size() - 1; i >= 0; --i) {
        // The first digit from the right that is not 9 takes the carry and ends the work: "129"
        // becomes "120", then "130".
        if (out[i] != u'9') {
            out[i] = QChar(out[i].unicode() + 1);
            return out;
        }
        out[i] = u'0';
    }
    // Reached only when every digit was 9: "999" has become "000" and gives "1000".
    return QLatin1Char('1') + out;
}

QString stripLeadingZeros(QString digits)
{
    // The last digit stays, so "000" gives "0"; an empty text stays empty.
    while (digits.size() > 1 && digits.startsWith(u'0'))
        digits.remove(0, 1);
    return digits;
}

// A where condition and the values for its question marks, in the same order. Whoever extends one
// must extend the other.
struct Variante {
    QString condition;
    QStringList values;
};

} // namespace barcodes_cpp

QString nextBarcodeAfter(const QString &greatest)
{
    using namespace barcodes_cpp;
    const QString text = greatest.trimmed();
    qsizetype n = 0;
    // isDigit also accepts digits of other scripts, which the arithmetic in plusOne could not
    // carry correctly; the limit of 128 keeps to 0 to 9.
    while (n < text.size() && text[n].isDigit() && text[n].unicode() < 128)
        ++n;
    // With no code yet the sum is "1", which becomes "654321000000001". After "654321000000041"
    // the sum already has 15 digits and is returned as "654321000000042", without a second prefix.
    const QString sum = stripLeadingZeros(plusOne(stripLeadingZeros(text.left(n))));
    if (sum.size() < 15)
        return QStringLiteral("654321") + gEDiv().Zerar(sum, 9);
    return sum;
}

QString CodigoBarras_Retorna_NovoCodigoBarras(
    const QString &strCodigoProduto, const QString &strEstacao, const QString &strSexo, const QString &strReferencia,
    const QString &strModelo, const QString &strCor, const QString &strTamanho, const QString &strComprimento,
    const QString &strFornece, const QString &strLote, const QString &strPDataFabrico,
    const QString &strPDataValidade, bool blnApenasLeitura, ado::Connection *ConnLiga)
{
    using namespace barcodes_cpp;
    ado::Connection conn = ConnLiga ? *ConnLiga : gConnEmpresa();
    if (!barcodesOn(conn))
        return {};

    // A product that is neither marked for variants (Referencia) nor for lots (Lote) gives no row,
    // and so has no barcode.
    ado::Recordset product = query(conn,
                                   QStringLiteral("select Referencia, Lote from Produtos with (nolock) where Codigo = ? "
                                                  "and (Lote = 1 or Referencia = '1')"),
                                   {strCodigoProduto});
    if (product.Eof())
        return {};
    Variante variant{QStringLiteral("Codigo = ?"), {strCodigoProduto}};
    // Referencia is tested first: a product with both marks is told apart by its variant columns
    // alone, and its lot and dates are not compared.
    if (product(QStringLiteral("Referencia")).Value().toStringOrEmpty() == u"1") {
        variant.condition += QStringLiteral(" and estacao = ? and sexo = ? and referencia = ? and modelo = ? and cor = ?"
                                            " and tamanho = ? and comprimento = ? and fornece = ?");
        variant.values << strEstacao << strSexo << strReferencia << strModelo << strCor << strTamanho << strComprimento
                       << strFornece;
    } else {
        const Variant lote = product(QStringLiteral("Lote")).Value();
        if (!lote.isNull() && lote.isNumeric() && lote.toDouble() == 1) {
            variant.condition += QStringLiteral(" and Lote = ? and DataFabrico = ? and DataValidade = ?");
            variant.values << strLote << strPDataFabrico << strPDataValidade;
        }
    }
    product.Close();

    // Runs up to three times with the same condition: before the lock, under it, and after the
    // write.
    const auto lookUp = [&]() -> QString {
        ado::Recordset rs = query(conn,
                                  QStringLiteral("select top 1 CodigoBarras from MovProduto where ") + variant.condition
                                      + QStringLiteral(" and CodigoBarras is not null and CodigoBarras <> ''"),
                                  variant.values);
        return rs.Eof() ? QString() : rs(0).Value().toStringOrEmpty();
    };

    // A code that exists is returned without opening a transaction or taking the lock, and a
    // read-only call ends here even with an empty answer.
    const QString found = lookUp();
    if (!found.isEmpty() || blnApenasLeitura)
        return found;

    // One allocation at a time: the ParamGeral row is locked first, so the
    // greatest code cannot change before the new one is written.
    const bool ownTransaction = !conn.inTransaction();
    // In a transaction of the caller, the commit or rollback stays with the caller, and the lock
    // lasts until then.
    if (ownTransaction)
        conn.BeginTrans();
    try {
        // Setting the column to itself changes no data; the statement is there for the lock, which
        // the server holds until the transaction ends.
        conn.Execute(QStringLiteral("update ParamGeral set CodigoBarras = CodigoBarras"), nullptr,
                     ado::adExecuteNoRecords);
        // Another user may have given this variant its code meanwhile.
        QString code = lookUp();
        if (code.isEmpty()) {
            ado::Recordset greatest = conn.Execute(QStringLiteral(
                "select max(CodigoBarras) from MovProduto where CodigoBarras is not null and CodigoBarras <> ''"));
            const QString top = greatest.Eof() ? QString() : greatest(0).Value().toStringOrEmpty();
            greatest.Close();
            const QString fresh = nextBarcodeAfter(top);
            // The new code is bound first because its mark stands before those of the condition.
            // The last test leaves lines that already carry a code as they are.
            query(conn,
                  QStringLiteral("update MovProduto set CodigoBarras = ? where ") + variant.condition
                      + QStringLiteral(" and (CodigoBarras is null or CodigoBarras = '')"),
                  QStringList{fresh} + variant.values);
            // Reading back returns what the table really holds: when the variant has no line in
            // MovProduto, nothing was updated and the answer is empty.
            code = lookUp();
        }
        if (ownTransaction)
            conn.CommitTrans();
        return code;
    } catch (...) {
        // An error in the rollback is swallowed, so that the caller gets the exception that caused
        // it.
        if (ownTransaction && conn.inTransaction()) {
            try {
                conn.RollbackTrans();
            } catch (...) {
            }
        }
        throw;
    }
}

QString CodigoBarras_Retorna_CodigoProduto(const QString &strCodigoBarras)
{
    using namespace barcodes_cpp;
    ado::Connection conn = gConnEmpresa();
    // The trimmed text only serves to detect a blank code; the query compares the text as it was
    // passed.
    if (strCodigoBarras.trimmed().isEmpty() || !barcodesOn(conn))
        return {};
    ado::Recordset rs = query(conn, QStringLiteral("select top 1 Codigo from MovProduto where CodigoBarras = ?"),
                              {strCodigoBarras});
    return rs.Eof() ? QString() : rs(0).Value().toStringOrEmpty();
}

bool CodigoBarras_Retorna_Referencias(const QString &strCodigoBarras, QString &strCodigoProduto, QString &strEstacao,
                                      QString &strSexo, QString &strReferencia, QString &strModelo, QString &strCor,
                                      QString &strTamanho, QString &strComprimento, QString &strFornece,
                                      QString &strLote, QString &strPDataFabrico, QString &strPDataValidade)
{
    using namespace barcodes_cpp;
    ado::Connection conn = gConnEmpresa();
    if (strCodigoBarras.trimmed().isEmpty() || !barcodesOn(conn))
        return false;
    ado::Recordset rs = query(conn,
                              QStringLiteral("select top 1 Codigo, estacao, sexo, referencia, modelo, cor, tamanho, "
                                             "comprimento, fornece, Lote, DataFabrico, DataValidade from MovProduto "
                                             "where CodigoBarras = ?"),
                              {strCodigoBarras});
    if (rs.Eof())
        return false;
    // Column i of the select goes to entry i here, so the select list, this array and the count of
    // 12 must change together.
    QString *const out[] = {&strCodigoProduto, &strEstacao, &strSexo,  &strReferencia, &strModelo, &strCor,
                            &strTamanho,       &strComprimento, &strFornece, &strLote, &strPDataFabrico,
                            &strPDataValidade};
    for (int i = 0; i < 12; ++i)
        *out[i] = rs(i).Value().toStringOrEmpty();
    return true;
}

} // namespace wd

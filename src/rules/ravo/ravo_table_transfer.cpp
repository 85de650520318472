#include "rules/ravo/ravo.h"

#include "core/schema/schema_helpers.h"
#include "core/text/vb_text.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/progress_bar.h"
#include "platform/runtime/rt_error.h"

#include <QSet>

namespace wd {

namespace ravo_table_transfer {

// The identity columns of the suite's tables, left to the destination.
bool isIdentityName(const QString &name)
{
    static const QSet<QString> names{QStringLiteral("NUMREGISTO"), QStringLiteral("NUMREGSITO"), QStringLiteral("ID"),
                                     QStringLiteral("RECORD")};
    return names.contains(name.toUpper());
}

// The column that counts a table's rows for the progress bar.
QString countColumn(const QString &tabela)
{
    const QString t = tabela.toUpper();
    if (t == QLatin1String("LINREC"))
        return QStringLiteral("NUMREGSITO");
    if (t == QLatin1String("PCAMPOS") || t == QLatin1String("CONMOVPROCESSOS_PCAMPOS"))
        return QStringLiteral("ID");
    if (t == QLatin1String("PDOCUMENTOS") || t == QLatin1String("CONMOVPROCESSOS_PDOCUMENTOS"))
        return QStringLiteral("RECORD");
    return QStringLiteral("NUMREGISTO");
}

// The destination's column list holds at most this many positions.
constexpr int MaxColumns = 501;

bool isText(ado::DataTypeEnum t)
{
    using namespace ado;
    return t == adChar || t == adVarChar || t == adLongVarChar || t == adWChar || t == adVarWChar
           || t == adLongVarWChar || t == adBSTR;
}

bool isNumber(ado::DataTypeEnum t)
{
    using namespace ado;
    return t == adSmallInt || t == adInteger || t == adBigInt || t == adTinyInt || t == adUnsignedTinyInt
           || t == adSingle || t == adDouble || t == adCurrency || t == adDecimal || t == adNumeric
           || t == adBoolean;
}

bool isDate(ado::DataTypeEnum t)
{
    using namespace ado;
    return t == adDate || t == adDBDate || t == adDBTime || t == adDBTimeStamp;
}

// A null cell made empty: "" for texts, 0 for numbers; a date stays null
// (a made-up date would read as a real one); any other type takes what it
// accepts of 0 and "".
void clearNull(ado::Field field)
{
    const ado::DataTypeEnum type = field.Type();
    if (isDate(type))
        return;
    if (isText(type)) {
        field.setValue(QString());
        return;
    }
    if (isNumber(type)) {
        field.setValue(Variant::fromInteger(0));
        return;
    }
    for (const Variant &empty : {Variant::fromInteger(0), Variant(QString())}) {
        try {
            field.setValue(empty);
        } catch (...) {
        }
    }
}

void closeQuietly(ado::Recordset &rs)
{
    try {
        if (rs.State() == ado::adStateOpen)
            rs.Close();
    } catch (...) {
    }
}

} // namespace ravo_table_transfer

bool Ravo::Transfere_Tabelas(const QString &strTabela, const QString &strSQL, const ado::Connection &connOrigem,
                             const ado::Connection &connDestino, forms::ProgressBar &prgBarrita)
{
    using namespace ravo_table_transfer;
    const QString tabela = db::sqlTableName(strTabela);
    QString contador = countColumn(strTabela);

    ado::Recordset destino;
    destino.Open(QStringLiteral("Select * from ") + tabela + QStringLiteral(" where 1=0"), connDestino,
                 ado::adOpenDynamic, ado::adLockOptimistic);
    const ado::Fields destFields = destino.Fields();
    if (destFields.Count() > MaxColumns)
        throw RtError::standard(rterr::SubscriptOutOfRange);
    QStringList columns;
    for (int i = 0; i < destFields.Count(); ++i) {
        const QString name = destFields.Item(i).Name();
        if (!isIdentityName(name))
            columns << name;
    }

    prgBarrita.setValue(0);
    prgBarrita.setMax(double(ContaRegistos_lng(strTabela, contador, {}, &connOrigem)) + 1);

    ado::Recordset origem;
    origem.Open(QStringLiteral("select * from ") + tabela + QLatin1Char(' ') + strSQL, connOrigem,
                ado::adOpenForwardOnly, ado::adLockReadOnly);
    // One destination recordset for every row: the rows written are the same
    // as reopening it for each one.
    for (; !origem.Eof(); origem.MoveNext()) {
        prgBarrita.setValue(prgBarrita.value() + 1);
        destino.AddNew();
        try {
            for (const QString &column : columns)
                destino(column).setValue(origem(column).Value());
            destino.Update();
        } catch (...) {
            destino.CancelUpdate();
            throw;
        }
    }
    origem.Close();
    destino.Close();
    prgBarrita.setValue(0);
    return false;
}

Variant Ravo::LimpaCamposNulos(const ado::Connection &Coneccao, const QString &strTabela, qint32 lngNumRegisto,
                               const QString &strSQL_AND, bool blnMostra_prgMenu)
{
    using namespace ravo_table_transfer;
    QString condition;
    if (lngNumRegisto != 0)
        condition = QStringLiteral(" where Numregisto=") + QString::number(lngNumRegisto);
    else if (!text::isBlank(strSQL_AND))
        condition = QStringLiteral(" where Numregisto>0 ") + strSQL_AND;
    if (Coneccao.State() != ado::adStateOpen)
        return {};
    if (blnMostra_prgMenu) {
        QString contador;
        prgMenu(true, ContaRegistos_lng(strTabela, contador, strSQL_AND, &Coneccao));
    }
    ado::Recordset rs;
    try {
        rs.Open(QStringLiteral("Select * from ") + db::sqlTableName(strTabela) + condition, Coneccao,
                ado::adOpenDynamic, ado::adLockOptimistic);
        QList<int> columns;
        const ado::Fields fields = rs.Fields();
        for (int i = 0; i < fields.Count(); ++i) {
            const QString name = fields.Item(i).Name();
            if (!isIdentityName(name) && name.toUpper() != QLatin1String("CONFPASSA"))
                columns << i;
        }
        for (; !rs.Eof(); rs.MoveNext()) {
            if (blnMostra_prgMenu)
                prgMenu_Value();
            bool anyNull = false;
            for (int i : columns) {
                try {
                    if (rs(i).Value().isNull()) {
                        anyNull = true;
                        clearNull(rs(i));
                    }
                } catch (...) {
                }
            }
            if (!anyNull)
                continue;
            try {
                rs.Update();
            } catch (...) {
                // The row stays as it was; the next one is treated.
                try {
                    rs.CancelUpdate();
                } catch (...) {
                }
            }
        }
    } catch (...) {
    }
    closeQuietly(rs);
    if (blnMostra_prgMenu)
        prgMenu(false, 0);
    return {};
}

bool Ravo::Ver_Se_Existe_Tabela_bln(const QString &strNomeTabela, ado::Connection &conn)
{
    return ExisteTabela(conn, strNomeTabela);
}

} // namespace wd

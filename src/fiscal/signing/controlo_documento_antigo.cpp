#include "fiscal/signing/controlo_documento_antigo.h"

#include "core/errors/error_reporter.h"
#include "core/lookup/field_lookup.h"
#include "core/session/session_state.h"
#include "fiscal/signing/assina_nova.h"
#include "fiscal/signing/valores_controlo.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"

#include <QStringList>

#include <exception>

namespace wd::fiscal {

namespace controlo_antigo {
namespace {

// Values 5 to 24 (text) and 25 to 54 (amounts), by the column (or alias) read.
const char *const textos[] = {"Codigo", "Descricao", "Contribuinte", "Morada", "Local", "CodPostal", "Pais",
                              "Afecta", "Modulo", "Utilizador", "Armazem", "MMatricula", "MCarga", "MDescarga",
                              "NotaCertificacao", "VersaoApp", "TabIva1", "TabIva2", "TabIva3", "TabIva4"};
const char *const valores[] = {"TaxIva1", "TaxIva2", "TaxIva3", "TaxIva4", "Valor1", "Valor2", "Valor3", "Valor4",
                               "Desconto1", "Desconto2", "Desconto3", "Desconto4", "ValIva1", "ValIva2", "ValIva3",
                               "ValIva4", "MPortes", "IncidIRS", "ValorIRS", "MJuro", "MImpSelo", "MDescFinPer",
                               "MDescFinVal", "DescontoPP", "MDescontoFinanceiroPERC", "MDescontoFinanceiro", "Valor",
                               "IVA", "Desconto", "TotalDoc"};

ado::Recordset abre(ado::Connection &conn, const QString &tabela, const QString &tipo, const QString &numero,
                    const QString &ano)
{
    ado::Recordset rs;
    rs.Open(QStringLiteral("Select *,MPortes=IsNull(Portes,0),MJuro=Juro,MImpSelo=ImpSelo,"
                           "MDescontoFinanceiroPERC=DescontoFinanceiroPERC,MDescontoFinanceiro=DescontoFinanceiro   ,"
                           "MCarga=IsNull(Carga,''),MDescarga=IsNull(Descarga,''),MMatricula=IsNull(Matricula,''),"
                           "MDescFinPer=IsNull(DescFinPer,0),MDescFinVal=IsNull(DescFinVal,0),"
                           "MEstado=IsNull(Estado,'N') from ")
                + tabela + QStringLiteral(" With (NoLock) where Tipo=") + db::sqlQuote(tipo)
                + QStringLiteral(" and Numero=") + db::sqlQuote(numero) + QStringLiteral(" and Ano=")
                + db::sqlQuote(ano),
            conn, ado::adOpenForwardOnly, ado::adLockReadOnly);
    return rs;
}

QString moduloDoTipo(ado::Connection &conn, const QString &tipo)
{
    return LeCampoTabela(QStringLiteral("TabTipoMov"), QStringLiteral("Modulo"), QStringLiteral("Codigo"), tipo, {},
                         conn);
}

} // namespace
} // namespace controlo_antigo

QString textoControloDocumentoAntigo(ado::Connection &Conn, QString &strTipo, QString &strNumero, QString &strAno,
                                     QString &tabelaLida)
{
    using namespace controlo_antigo;
    const QString modulo = moduloDoTipo(Conn, strTipo);
    tabelaLida = QStringLiteral("MovCliente");
    ado::Recordset rs = abre(Conn, tabelaLida, strTipo, strNumero, strAno);
    if (!rs.Eof() && rs(QStringLiteral("MEstado")).Value().toStringOrEmpty() == QLatin1String("A")) {
        rs.Close();
        tabelaLida = QStringLiteral("Log_MovCliente");
        rs = abre(Conn, tabelaLida, strTipo, strNumero, strAno);
    }

    QStringList v;
    v.reserve(54);
    if (rs.Eof()) {
        v << strTipo << strNumero << QString() << strAno;
        for (int i = 0; i < 20; ++i)
            v << (i == 8 ? modulo : QString());
        for (int i = 0; i < 30; ++i)
            v << QStringLiteral("0");
    } else {
        const controlo::ColunasLidas row(rs);
        const auto texto = [&](const char *coluna) { return controlo::formaTexto(row.valor(QLatin1String(coluna)).value_or(Variant())); };
        strTipo = texto("Tipo");
        strNumero = texto("Numero");
        strAno = texto("Ano");
        v << strTipo << strNumero << texto("Data") << strAno;
        for (const char *c : textos) {
            const Variant lido = row.valor(QLatin1String(c)).value_or(Variant());
            v << (qstrcmp(c, "Modulo") == 0 && (lido.isNull() || lido.isEmpty()) ? modulo : controlo::formaTexto(lido));
        }
        for (const char *c : valores)
            v << controlo::formaValor(row.valor(QLatin1String(c)).value_or(Variant()));
    }
    rs.Close();
    return v.join(u';') + u';';
}

QString GerarControloDocumentoAntigo(bool blnGravar, ado::Connection &Conn, QString &strTipo, QString &strNumero,
                                     QString &strAno, bool /*blnDocAnulado*/)
{
    using namespace controlo_antigo;
    const QString modulo = moduloDoTipo(Conn, strTipo);
    if (modulo.trimmed().isEmpty() || (modulo != QLatin1String("CL") && modulo != QLatin1String("FC")))
        return {};
    try {
        QString tabela;
        const QString texto = textoControloDocumentoAntigo(Conn, strTipo, strNumero, strAno, tabela);
        const QString valor = assinaComChaveDoSistema(texto);
        if (blnGravar) {
            const QString resto = QStringLiteral(" set Hash_Quelt=") + db::sqlQuote(valor) + QStringLiteral("  where Tipo=")
                + db::sqlQuote(strTipo) + QStringLiteral(" and Numero=") + db::sqlQuote(strNumero)
                + QStringLiteral(" and Ano=") + db::sqlQuote(strAno);
            Conn.Execute(QStringLiteral("Update ") + tabela + resto, nullptr, ado::adExecuteNoRecords);
            if (tabela.left(4).toUpper() == QLatin1String("LOG_"))
                Conn.Execute(QStringLiteral("Update ") + tabela.mid(4) + resto, nullptr, ado::adExecuteNoRecords);
        }
        return valor;
    } catch (const std::exception &e) {
        const QString motivo = QStringLiteral("Não foi possível gerar o valor de controlo do documento %1 nº%2 de %3: %4")
                                   .arg(strTipo, strNumero, strAno, errorDescription(e));
        gUltimaMensagemErro() = motivo;
        RegistaErro(motivo, Conn);
        return {};
    }
}

} // namespace wd::fiscal

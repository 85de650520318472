// The transport data of a transport document that reaches the sending without
// them: from its warehouse's loading address and the address on the document,
// the sides by the direction of the goods.

#include "fiscal/sending/frm_enviar_doc_saft.h"

#include "core/ediv/ediv.h"
#include "core/errors/error_reporter.h"
#include "core/session/transaccao_empresa.h"
#include "fiscal/signing/controlo_documento.h"
#include "fiscal/sending/comandos_envio.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "rules/ravo/ravo.h"

#include <QHash>
#include <QScopeGuard>

namespace wd::fiscal {

namespace completa_dados_transporte_cpp {

// Builds the query for the document's own table, MovCliente for "C" and MovFornece for "F". The
// closing subquery counts the document's DadosTransporte rows and lets the document through only
// when there are none, so a document that already has its transport row gives an empty result. The
// inner joins also drop a document whose type or party is not found, while an unknown postal code
// only leaves CodPostalDesc empty.
QString consulta(const QString &cliFor, const QString &tipo, const QString &numero, const QString &ano)
{
    const QString cr = QStringLiteral("\r");
    QString cabecalho, partes;
    if (cliFor == u"C") {
        return QStringLiteral("Select MovCliente.Tipo, MovCliente.Numero, MovCliente.Ano, MovCliente.Data, "
                              "MovCliente.DataSys,MovCliente.Armazem, ")
               + cr
               + QStringLiteral("MovCliente.Codigo, MovCliente.Morada, MovCliente.Local, MovCliente.CodPostal, "
                                "MovCliente.Pais, ")
               + cr
               + QStringLiteral("Clientes.Diversos, TabTipoMov.TipoMovClassifica, TabTipoMov.AutoFacturacao, "
                                "IsNull(v_TabPostal.Descricao,'') as CodPostalDesc  ")
               + cr + QStringLiteral("From MovCliente With (NoLock) ") + cr
               + QStringLiteral("Inner Join TabTipoMov With (NoLock) on TabTipoMov.Codigo = MovCliente.Tipo") + cr
               + QStringLiteral("Inner Join Clientes With (NoLock) on Clientes.Codigo = MovCliente.Codigo") + cr
               + QStringLiteral("Left Outer Join v_TabPostal With (NoLock) on v_TabPostal.Codigo = MovCliente.CodPostal")
               + cr + QStringLiteral("Where MovCliente.Tipo=") + db::sqlQuote(tipo)
               + QStringLiteral(" and MovCliente.Numero=") + db::sqlQuote(numero)
               + QStringLiteral(" and MovCliente.Ano=") + db::sqlQuote(ano) + QStringLiteral(" ") + cr
               + QStringLiteral("and (Select Count(NumRegisto) from DadosTransporte With (NoLock) Where "
                                "DadosTransporte.Tipo=MovCliente.Tipo and DadosTransporte.Numero = MovCliente.Numero "
                                "and DadosTransporte.Ano = MovCliente.Ano) = 0");
    }
    // The column names match those of the customer query, with a constant 0 for Diversos, so the
    // caller reads both results by the same names.
    if (cliFor == u"F") {
        return QStringLiteral("Select MovFornece.Tipo, MovFornece.Numero, MovFornece.Ano, MovFornece.Data, "
                              "MovFornece.DataSys,MovFornece.Armazem, ")
               + cr
               + QStringLiteral("MovFornece.Codigo, MovFornece.Morada, MovFornece.Local, MovFornece.CodPostal, "
                                "MovFornece.Pais, ")
               + cr
               + QStringLiteral("0 as Diversos, TabTipoMov.TipoMovClassifica, TabTipoMov.AutoFacturacao, "
                                "IsNull(v_TabPostal.Descricao,'') as CodPostalDesc ")
               + cr + QStringLiteral("From MovFornece With (NoLock) ") + cr
               + QStringLiteral("Inner Join TabTipoMov on TabTipoMov.Codigo = MovFornece.Tipo") + cr
               + QStringLiteral("Inner Join Fornece on Fornece.Codigo = MovFornece.Codigo") + cr
               + QStringLiteral("Left Outer Join v_TabPostal With (NoLock) on v_TabPostal.Codigo = MovFornece.CodPostal")
               + cr + QStringLiteral("Where MovFornece.Tipo=") + db::sqlQuote(tipo)
               + QStringLiteral(" and MovFornece.Numero=") + db::sqlQuote(numero)
               + QStringLiteral(" and MovFornece.Ano=") + db::sqlQuote(ano) + QStringLiteral(" ") + cr
               + QStringLiteral("and (Select Count(NumRegisto) from DadosTransporte With (NoLock) Where "
                                "DadosTransporte.Tipo=MovFornece.Tipo and DadosTransporte.Numero = MovFornece.Numero "
                                "and DadosTransporte.Ano = MovFornece.Ano) = 0");
    }
    // Any other side: an empty text, which fails to open and is reported.
    return {};
}

// Tells whether the class is one of those that reverse the usual direction of the goods. A missing
// class counts as not reversing, and the comparison is exact, so case and surrounding blanks
// matter.
bool classeDevolucao(const Variant &classe)
{
    if (classe.isNull() || classe.isEmpty())
        return false;
    static const QStringList devolucoes{QStringLiteral("NC"), QStringLiteral("GD"), QStringLiteral("TD"),
                                        QStringLiteral("DA"), QStringLiteral("CC")};
    return devolucoes.contains(classe.toString());
}

// A warehouse column as text: a NULL is the error the reading of it raises.
QString textoArmazem(const ado::Recordset &rs, const QString &campo)
{
    const Variant v = rs(campo).Value();
    if (v.isNull())
        throw RtError::standard(rterr::InvalidUseOfNull);
    return v.toString();
}

// Used after a failed insert to tell a row that is already there from any other failure. Unlike
// the document query it has no NoLock hint, so it does not ask for uncommitted rows.
bool existeLinha(ado::Connection &conn, const QString &tipo, const QString &numero, const QString &ano)
{
    ado::Recordset rs;
    rs.Open(QStringLiteral("Select Count(NumRegisto) as N from DadosTransporte Where Tipo=") + db::sqlQuote(tipo)
                + QStringLiteral(" and Numero=") + db::sqlQuote(numero) + QStringLiteral(" and Ano=") + db::sqlQuote(ano),
            conn);
    return !rs.Eof() && rs(QStringLiteral("N")).Value().toLong() > 0;
}

} // namespace completa_dados_transporte_cpp

// Reads the document through connActiva and writes through a connection of its own, so the insert
// and the control values have their own transaction. Returns true when the row was written or
// there was nothing to complete, and an empty Variant when the own connection does not open or an
// error was reported; callers must tell the two apart.
Variant frmEnviarDocSaft_WebService::CompletaDadosTransporte(ado::Connection &connActiva, const QString &CliFor,
                                                             const QString &Tipo, const QString &Numero,
                                                             const QString &Ano, bool DocsTransportePoeData,
                                                             bool blnGeraAssinatura)
{
    using namespace completa_dados_transporte_cpp;
    ado::Connection propria;
    try {
        // The document's values, read before the own connection writes.
        QHash<QString, Variant> doc;
        {
            // The recordset lives only in this block: the values are copied into doc and it is
            // closed before the second connection opens.
            ado::Recordset rs;
            const QString sql = consulta(CliFor, Tipo, Numero, Ano);
            if (sql.isEmpty())
                throw RtError::standard(rterr::InvalidProcedureCall);
            rs.Open(sql, connActiva);
            // Closes the recordset on the early return and on an exception alike. Errors from
            // closing are swallowed because one leaving a guard's destructor would end the
            // program.
            const auto fecha = qScopeGuard([&] {
                try {
                    if (rs.State() != ado::adStateClosed)
                        rs.Close();
                } catch (...) {
                }
            });
            // No row means nothing to add, which counts as success, so a repeated call for the
            // same document does no harm.
            if (rs.Eof())
                return Variant(true);
            for (const char *campo : {"Tipo", "Numero", "Ano", "Data", "DataSys", "Armazem", "Codigo", "Morada",
                                      "CodPostal", "Pais", "TipoMovClassifica", "AutoFacturacao", "CodPostalDesc"})
                doc.insert(QString::fromLatin1(campo), rs(QString::fromLatin1(campo)).Value());
        }
        if (!gRavo().Abre_Connexao_Local(propria, 120, 60, false, false))
            return Variant();
        // Declared before transaccao, so it runs after that object's destructor: the connection is
        // still open while the transaction is being ended.
        const auto fechaPropria = qScopeGuard([&] {
            try {
                propria.Close();
            } catch (...) {
            }
        });

        QString cargaMorada, cargaLocalidade, cargaCodPostal, cargaPais;
        {
            ado::Recordset arm;
            arm.Open(QStringLiteral("Select Carga_Morada,Carga_Localidade,Carga_CodPostal,Carga_Pais  from Armazens "
                                    "With (NoLock) Where Codigo=")
                         + db::sqlQuote(doc.value(QStringLiteral("Armazem")).toStringOrEmpty()),
                     propria);
            // A warehouse code that is not found leaves the four texts empty and the row is still
            // written; a warehouse that is found must have no NULL in these columns.
            if (!arm.Eof()) {
                cargaMorada = textoArmazem(arm, QStringLiteral("Carga_Morada"));
                cargaLocalidade = textoArmazem(arm, QStringLiteral("Carga_Localidade"));
                cargaCodPostal = textoArmazem(arm, QStringLiteral("Carga_CodPostal"));
                cargaPais = textoArmazem(arm, QStringLiteral("Carga_Pais"));
            }
            arm.Close();
        }

        const Variant classe = doc.value(QStringLiteral("TipoMovClassifica"));
        const Variant autoFact = doc.value(QStringLiteral("AutoFacturacao"));
        // True when the goods come into the warehouse. For "C" that takes a returning class or
        // self-billing: class "NC" gives true, and so does a class outside the list with
        // AutoFacturacao 1. For "F" it is the opposite test, where "GD" gives false and a class
        // outside the list gives true; AutoFacturacao plays no part there.
        const bool entra = CliFor == u"C"
                               ? classeDevolucao(classe) || (!autoFact.isNull() && autoFact.toLong() == 1)
                               : !classeDevolucao(classe);
        // Both lists keep the order address, locality, postal code, country, because the columns
        // below pick them by index 0 to 3. Changing the order in one list alone would mix up the
        // fields.
        const QList<Variant> armazem{Variant(cargaMorada), Variant(cargaLocalidade), Variant(cargaCodPostal),
                                     Variant(cargaPais)};
        // The locality is the postal code's description, not the document's Local column.
        const QList<Variant> documento{doc.value(QStringLiteral("Morada")), doc.value(QStringLiteral("CodPostalDesc")),
                                       doc.value(QStringLiteral("CodPostal")), doc.value(QStringLiteral("Pais"))};
        // Incoming goods load at the document's address and unload at the warehouse; outgoing
        // goods do the reverse.
        const QList<Variant> &carga = entra ? documento : armazem;
        const QList<Variant> &descarga = entra ? armazem : documento;

        QString horaInicio, dataInicio;
        // Without this flag the start time and date stay empty and the row is written all the
        // same.
        if (DocsTransportePoeData) {
            const Variant dataSys = doc.value(QStringLiteral("DataSys"));
            if (dataSys.isNull())
                throw RtError::standard(rterr::InvalidUseOfNull);
            // The time comes from DataSys but the date from Data, so the pair need not describe
            // one single moment.
            const QTime hora = dataSys.toDate().time();
            horaInicio = gEDiv().Zerar(QString::number(hora.hour()), 2) + u':'
                         + gEDiv().Zerar(QString::number(hora.minute()), 2);
            dataInicio = doc.value(QStringLiteral("Data")).toStringOrEmpty();
        }
        // An empty text, not a Null, for the columns this method has no data for; they are named
        // in the insert, so the table's defaults do not apply to them.
        const Variant vazio{QString()};
        // Each column name sits beside its value, so a column can be added or moved here without
        // touching the statement. Saft_Afecta names the side the warehouse is on: "D" when it is
        // the unloading side, "C" when it is the loading side.
        const QList<std::pair<const char *, Variant>> colunas{
            {"Tipo", doc.value(QStringLiteral("Tipo"))},
            {"Numero", doc.value(QStringLiteral("Numero"))},
            {"Ano", doc.value(QStringLiteral("Ano"))},
            {"Terceiro", doc.value(QStringLiteral("Codigo"))},
            {"CliFor", Variant(CliFor)},
            {"Hora_Inicio", Variant(horaInicio)},
            {"Data_Inicio", Variant(dataInicio)},
            {"Data_Fim", vazio}, {"Hora_Fim", vazio}, {"Data_Recepcao", vazio}, {"Data_Entrega", vazio},
            {"Carga_EntregaID", vazio}, {"Carga_Armazem", vazio}, {"Carga_ArmazemDescricao", vazio},
            {"Carga_Localizacao", vazio},
            {"Carga_CodPostal", carga[2]},
            {"Carga_Rua", vazio}, {"Carga_Policia", vazio},
            {"Carga_Morada", carga[0]}, {"Carga_Localidade", carga[1]},
            {"Carga_Distrito", vazio},
            {"Carga_Pais", carga[3]},
            {"Descarga_EntregaID", vazio}, {"Descarga_Armazem", vazio}, {"Descarga_ArmazemDescricao", vazio},
            {"Descarga_Localizacao", vazio},
            {"Descarga_CodPostal", descarga[2]},
            {"Descarga_Rua", vazio}, {"Descarga_Policia", vazio},
            {"Descarga_Morada", descarga[0]}, {"Descarga_Localidade", descarga[1]},
            {"Descarga_Distrito", vazio},
            {"Descarga_Pais", descarga[3]},
            {"Saft_Afecta", Variant(entra ? QStringLiteral("D") : QStringLiteral("C"))}};
        QStringList nomes, marcas;
        QList<Variant> valores;
        // Names, marks and values grow together in one pass, which keeps the nth mark matched to
        // the nth value, as binding by position needs.
        for (const auto &[nome, valor] : colunas) {
            nomes << QString::fromLatin1(nome);
            marcas << QStringLiteral("?");
            valores << valor;
        }
        // The row and its control values are kept together or not at all.
        TransaccaoEmpresa transaccao(propria);
        // Between the first query and this insert another connection may add the same row, so a
        // failure here is not yet an error. When the row turns out to exist, the method returns
        // true without committing and without generating control values.
        try {
            executaComValores(propria,
                              QStringLiteral("Insert Into DadosTransporte (") + nomes.join(u',')
                                  + QStringLiteral(") Values (") + marcas.join(u',') + u')',
                              valores);
        } catch (...) {
            // Another connection has just written the document's row: it has its row.
            if (existeLinha(propria, Tipo, Numero, Ano))
                return Variant(true);
            // With no row in place the failure is a real one and goes on to the outer handler,
            // which reports it.
            throw;
        }
        // The control values are generated twice, with the last argument false and then true. Both
        // calls use the connection that holds the uncommitted insert, and an exception from either
        // one skips the commit.
        if (blnGeraAssinatura) {
            QString tipo = Tipo, numero = Numero;
            GerarControloDocumentoOuFalha(true, propria, tipo, numero, Ano, false);
            // Set again from the parameters so that the second call starts from the same key
            // whatever the first did to its copies.
            tipo = Tipo;
            numero = Numero;
            GerarControloDocumentoOuFalha(true, propria, tipo, numero, Ano, true);
        }
        // Must stay after both control calls; committing earlier could leave a row without its
        // control values.
        transaccao.commit();
        return Variant(true);
    } catch (const std::exception &e) {
        // The error is reported here and does not reach the caller, who sees only the empty
        // Variant.
        Erros(e, QString::fromUtf16(Caption), QStringLiteral("CompletaDadosTransporte"));
        return Variant();
    }
}

} // namespace wd::fiscal

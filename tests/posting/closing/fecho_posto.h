#pragma once

// A workstation that closes guide documents on a company folder shared with
// other processes: its own engine on the folder, the session globals, a test
// signer that chains each signature to the previous document's, and the
// guide's sequence per document (own connection, BeginTrans, lock row, open
// lines, closing, commit).

#include "core/parameters/parametros_gerais.h"
#include "core/session/session_state.h"
#include "platform/db/ado/connection.h"
#include "platform/db/ado/engines.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/embedded/embedded_engine.h"
#include "platform/db/sql_quote.h"
#include "platform/runtime/rt_error.h"
#include "posting/fecha_documento_aberto.h"
#include "posting/closing/assinatura_fecho.h"
#include "posting/procedimentos_lancamento.h"
#include "ui/dialogs/msg_informa.h"

#include <QCryptographicHash>
#include <QString>

#include <memory>
#include <stdexcept>

namespace wd::test::posto {

inline constexpr int LinhasPorDocumento = 10;

inline QString nomeServidor() { return QStringLiteral("WDTESTE"); }
inline QString textoLigacao()
{
    return QStringLiteral("Provider=SQLOLEDB;Data Source=WDTESTE;Initial Catalog=Pravenor0001;User ID=sa;Password=teste");
}

// The chained signature: the previous document's of the type, then this one's key and total.
inline QString assinatura(const QString &anterior, const QString &tipo, const QString &numero, Currency total)
{
    const QString texto = anterior + u';' + tipo + u';' + numero + u';' + total.toString();
    return QString::fromLatin1(QCryptographicHash::hash(texto.toUtf8(), QCryptographicHash::Sha1).toBase64());
}

inline QString assinaturaAnterior(ado::Connection &conn, const QString &tipo, const QString &numero)
{
    ado::Recordset rs = conn.Execute(QStringLiteral("select top 1 Hash from MovCliente where Tipo=") + db::sqlQuote(tipo)
                                     + QStringLiteral(" and Numero<") + db::sqlQuote(numero)
                                     + QStringLiteral(" order by Numero desc"));
    const QString hash = rs.Eof() ? QString() : rs(0).Value().toStringOrEmpty();
    rs.Close();
    return hash;
}

inline void instalaAssinante()
{
    posting::fecho::assinaturaFecho().GerarAssinatura =
        [](QString &strHash, qint16 &intHashControl, QString &strNota, ado::Connection &conn, const QString &strTipo,
           const QString &strNumero, const QString &, const Date &, Currency curTotal, const QString &, bool,
           const QString &, const QString &, Currency) {
            strHash = assinatura(assinaturaAnterior(conn, strTipo, strNumero), strTipo, strNumero, curTotal);
            intHashControl = 1;
            strNota = QStringLiteral("Processado por programa certificado");
            return true;
        };
}

// The engine's procedures and the globals of a session like the fixture's.
inline void instalaServicos(db::EmbeddedEngine &engine)
{
    installInformationBox();
    registaProcedimentosLancamento(engine);
    parametrosGerais().gCambioDefeito = QStringLiteral("E");
    parametrosGerais().gCasasDecimais = 2;
    instalaAssinante();
}

// In a child: the engine on the shared folder and the session; the engine
// lives as long as the returned pointer.
inline std::shared_ptr<db::EmbeddedEngine> abreSessao(const QString &pasta)
{
    auto engine = std::make_shared<db::EmbeddedEngine>(QHash<QString, QString>{{nomeServidor(), pasta}});
    ado::Engines::registerEngine(nomeServidor(), engine);
    instalaServicos(*engine);
    resetSessionState();
    gServidor() = nomeServidor();
    gLoginSQL() = QStringLiteral("sa");
    gPasswordSQL() = QStringLiteral("teste");
    gTipoAutenticacao() = QStringLiteral("SQL");
    gCodigoEmpresa() = QStringLiteral("0001");
    gUtilizador() = QStringLiteral("01");
    gConnEmpresa().Open(textoLigacao());
    return engine;
}

inline void fechaSessao()
{
    resetSessionState();
    ado::Engines::unregisterEngine(nomeServidor());
}

// One document of the customer C1 in type GTS: its lines (each named by the
// workstation and the document's place in its run) and its closing, in one
// transaction behind the lock row. Returns the number; an error or a
// refusal rolls back and throws with the reason.
inline QString postaDocumento(ado::Connection &conn, const QString &posto, int documento)
{
    conn.BeginTrans();
    try {
        conn.Execute(QStringLiteral("update lockfaccli set tmp=1"), nullptr, ado::adExecuteNoRecords);
        for (int k = 1; k <= LinhasPorDocumento; ++k)
            conn.Execute(
                QStringLiteral("insert into MovProduto (Codigo, Descricao, Tipo, Numero, Ano, Data, Terceiro, CliFor, "
                               "Fechado, IvaTabela, IvaTaxa, ValorIliq, TotalDesconto, ValorIva, QuantNormal, Armazem, "
                               "Identifica, Utilizador, ValorIRS, IncidIRS, SelecFecha, QtyBase, Estado) values "
                               "('P001', 'Linha', 'GTS', '', '', '2024-03-05', 'C1', 'C', 'N', 'N', 23, %1, 0, %2, 1, "
                               "'001', %3, '01', 0, 0, 0, 1, 'N')")
                    .arg(QString::number(10 * k), QString::number(2.3 * k, 'f', 1),
                         db::sqlQuote(QStringLiteral("%1-%2-%3").arg(posto).arg(documento).arg(k))),
                nullptr, ado::adExecuteNoRecords);
        QString data = QStringLiteral("05-03-2024"), pagaComo, utilizador = QStringLiteral("01");
        QString observa = QStringLiteral("Posto ") + posto, vendedor;
        ado::Connection leitura = conn;
        const QString numero =
            posting::FechaDocumentoAberto(QStringLiteral("Documento de Transporte"), QStringLiteral("C"),
                                          QStringLiteral("C1"), QStringLiteral("GTS"), data, pagaComo, utilizador,
                                          observa, QString(), conn, QString(), leitura, 0, vendedor);
        if (numero.isEmpty())
            throw std::runtime_error(gUltimaMensagemErro().toStdString());
        conn.CommitTrans();
        return numero;
    } catch (...) {
        try {
            conn.RollbackTrans();
        } catch (const std::exception &) {
        }
        throw;
    }
}

} // namespace wd::test::posto

#include "edi/edi_facturacao_electronica.h"

#include "core/connections/connection_texts.h"
#include "core/ediv/ediv.h"
#include "core/errors/error_reporter.h"
#include "core/session/session_state.h"
#include "core/session/transaccao_empresa.h"
#include "edi/common/edi_consultas.h"
#include "edi/common/ficheiros_edi.h"
#include "edi/sending/ambiente_envio.h"
#include "platform/app_info.h"
#include "platform/db/ado/command.h"
#include "platform/db/ado/recordset.h"
#include "platform/forms/constants.h"
#include "platform/forms/prompt_service.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/files.h"
#include "platform/runtime/rt_error.h"
#include "rules/ravo/ravo.h"
#include "startup/menu/frm_relatorios.h"

#include <QCoreApplication>
#include <QFile>
#include <QScopeGuard>

#include <algorithm>
#include <optional>

namespace wd::edi {

namespace {

const QString crlf = QStringLiteral("\r\n");

// The run stops here with a line to log before its error line (the
// semaphore seen in the flat-text phases).
struct Paragem {
    QString mensagem;
};

void relata(const QString &linha) { startup::frmRelatorios::Relatorio(linha); }

// A flat-text row the run marked sent, with what it held before, so that a
// hand-over that cannot take place puts it back.
struct Marcada {
    Variant numRegisto;
    Variant dataEnvio;
    Variant dataRecepcao;
};

// Marks flat-text rows sent, one bound update prepared once for them all.
class MarcaEnviados {
public:
    MarcaEnviados(const ado::Connection &conn, const QString &dataEnvio)
    {
        m_cmd.setActiveConnection(conn);
        m_cmd.setCommandText(QStringLiteral("update EDI_HistoricoDocumentos set DataEnvio=?, DataRecepcao='', "
                                            "Situacao='E' where NumRegisto=?"));
        m_cmd.Parameters().Append(m_cmd.CreateParameter({}, ado::adVarWChar, ado::adParamInput,
                                                        std::max<long>(1, dataEnvio.size()), Variant(dataEnvio)));
        m_cmd.Parameters().Append(m_cmd.CreateParameter({}, ado::adDouble, ado::adParamInput, 0, Variant(0.0)));
    }
    void envia(const Variant &numRegisto)
    {
        m_cmd.Parameters().Item(1).setValue(Variant(numRegisto.toDouble()));
        m_cmd.Execute(nullptr, ado::adExecuteNoRecords);
    }

private:
    ado::Command m_cmd;
};

// One run of the sender: phases A and B join the pending flat texts, C hands
// them over under the semaphore, D writes the XML documents.
class EnvioEdi {
public:
    void executa();

private:
    bool abreLigacao();
    bool lePastaTexto();
    bool faseTexto(const QString &movimento, const QString &nome);
    void faseEntrega();
    bool esperaSemaforo(const QString &semaforo);
    void entrega(const QString &nome);
    void devolvePendentes();
    void faseXml();
    void enviaXml(ado::Recordset &rs, const QString &movimento, const QString &pastaXml);
    void marcaEnviado(ado::Recordset &rs) const;
    void desfaz();
    void fecha();
    void terminaComErro(const QString &pendente, const QString &descricao);

    QString pasta(const QString &resto) const { return m_pasta + u'/' + resto; }
    QString carimbado(const QString &nome, const QString &fim = QStringLiteral(".txt")) const
    {
        return pasta(QStringLiteral("QUELT_EDI/") + nome + u'_' + m_carimbo + fim);
    }

    ado::Connection m_conn;
    // The run's transaction; dropping it rolls back what it has not committed.
    std::optional<TransaccaoEmpresa> m_transaccao;
    QString m_pasta;
    QString m_carimbo;
    QList<Marcada> m_marcadas;
};

void EnvioEdi::executa()
{
    m_carimbo = agoraEnvio().toString(QStringLiteral("yyyy_MM_dd_HH_mm_ss"));
    if (!abreLigacao())
        return;
    try {
        m_transaccao.emplace(m_conn);
        m_conn.Execute(QStringLiteral("update Lock_EDI set tmp=1"), nullptr, ado::adExecuteNoRecords);
        if (!lePastaTexto()) {
            desfaz();
            relata(QStringLiteral("CONTROLO EDI - Pasta de envio não definida em EDI_Config"));
            return;
        }
        if (!faseTexto(QStringLiteral("FC"), QStringLiteral("Factura")))
            return;
        if (!faseTexto(QStringLiteral("EF"), QStringLiteral("Orders")))
            return;
        faseEntrega();
        faseXml();
        m_transaccao->commit();
        m_transaccao.reset();
        fecha();
    } catch (const Paragem &p) {
        terminaComErro(p.mensagem, {});
    } catch (const std::exception &e) {
        terminaComErro({}, errorDescription(e));
    }
}

bool EnvioEdi::abreLigacao()
{
    QString password = gPasswordSQL();
    QString tipo = gTipoAutenticacao();
    return gRavo().Abre_Connexao(m_conn, gServidor(), companyDatabaseName(gCodigoEmpresa()), gLoginSQL(), password,
                                 QString(), tipo, 120, 60, false);
}

// The flat-text send folder; false when there is none (no row, or blank):
// paths would then start at the file-system root.
bool EnvioEdi::lePastaTexto()
{
    const Variant valor = primeiroValor(m_conn, QStringLiteral("Select PastaEnvio from EDI_Config "), {});
    m_pasta = valor.toStringOrEmpty();
    return !m_pasta.trimmed().isEmpty();
}

void EnvioEdi::marcaEnviado(ado::Recordset &rs) const
{
    rs(QStringLiteral("DataEnvio")).setValue(agoraEnvio().date().toString(QStringLiteral("yyyy-MM-dd")));
    rs(QStringLiteral("DataRecepcao")).setValue(QString());
    rs(QStringLiteral("Situacao")).setValue(QStringLiteral("E"));
}

// Phases A ("FC", "Factura") and B ("EF", "Orders"). False when a file of the
// last hand-over still waits: the run is then over, rolled back.
bool EnvioEdi::faseTexto(const QString &movimento, const QString &nome)
{
    ado::Recordset rs;
    rs.Open(QStringLiteral("Select NumRegisto, Ficheiro, DataEnvio, DataRecepcao from EDI_HistoricoDocumentos "
                           "where TipoFicheiroExportar='TXT' and Situacao='' and Movimento='")
                + movimento + u'\'',
            m_conn);
    if (rs.Eof()) {
        rs.Close();
        return true;
    }
    if (files::fileExists(pasta(nome + QStringLiteral(".txt")))) {
        rs.Close();
        desfaz();
        relata(QStringLiteral("CONTROLO EDI (txt) - Já Existe um Ficheiro na Pasta para ser enviado [") + m_pasta
               + u'/' + nome + QStringLiteral(".txt]"));
        return false;
    }
    // Each row's text goes in front of those read before it: gathered in
    // reading order, then reversed once.
    QStringList textos;
    const qsizetype primeira = m_marcadas.size();
    while (!rs.Eof()) {
        textos.append(rs(1).Value().toStringOrEmpty() + crlf);
        m_marcadas.append({Variant(qint64(rs(0).Value().toDouble())), rs(2).Value(), rs(3).Value()});
        rs.MoveNext();
    }
    rs.Close();
    MarcaEnviados marca(m_conn, agoraEnvio().date().toString(QStringLiteral("yyyy-MM-dd")));
    for (qsizetype i = primeira; i < m_marcadas.size(); ++i)
        marca.envia(m_marcadas.at(i).numRegisto);
    if (files::fileExists(pasta(QStringLiteral("Semaforo.txt"))))
        throw Paragem{QStringLiteral("Foi detectado o ficheiro Semaforo.txt")};
    std::reverse(textos.begin(), textos.end());
    const QByteArray junto = ansi::fromUnicode(textos.join(QString()));
    escreveBytes(carimbado(nome), junto);
    escreveBytes(pasta(QStringLiteral("QUELT_EDI/SEG/") + nome + u'_' + m_carimbo + QStringLiteral(".txt")), junto);
    QCoreApplication::processEvents();
    return true;
}

// Phase C: the stamped files become "Factura.txt" and "Orders.txt" while the
// semaphore is ours.
void EnvioEdi::faseEntrega()
{
    const QString semaforo = pasta(QStringLiteral("Semaforo.txt"));
    if (!esperaSemaforo(semaforo)) {
        forms::msgBox(QStringLiteral("Não foi possível passar o Ficheiro Factura/Orders_") + m_carimbo
                          + QStringLiteral(".txt ") + crlf + QStringLiteral("para a Pasta ") + u'"' + m_pasta + u'"',
                      forms::vbCritical + forms::vbOKOnly, QStringLiteral("Conrolo de Envio de Ficheiros EDI"));
        devolvePendentes();
        return;
    }
    // Never left behind: the other party would wait for ever.
    auto liberta = qScopeGuard([&] { files::removeFile(semaforo); });
    entrega(QStringLiteral("Factura"));
    entrega(QStringLiteral("Orders"));
    liberta.dismiss();
    if (!files::removeFile(semaforo))
        throw RtError(rterr::PathFileAccessError,
                      QStringLiteral("Não foi possível eliminar o ficheiro %1.").arg(caminhoLocal(semaforo)));
}

// Made ours by exclusive creation; false after 101 looks at it held.
bool EnvioEdi::esperaSemaforo(const QString &semaforo)
{
    const QByteArray conteudo = ansi::fromUnicode(QStringLiteral("Ficheiro Gerado pela ") + appName());
    for (int contador = 0;;) {
        if (!files::fileExists(semaforo)) {
            QFile f(caminhoLocal(semaforo));
            if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
                const bool escrito = f.write(conteudo) == conteudo.size() && f.flush();
                f.close();
                if (!escrito) {
                    f.remove();
                    throw RtError(rterr::PathFileAccessError,
                                  QStringLiteral("Não foi possível gravar o ficheiro %1.").arg(f.fileName()));
                }
                return true;
            }
            if (!QFile::exists(f.fileName()))
                throw RtError(rterr::PathFileAccessError,
                              QStringLiteral("Não foi possível gravar o ficheiro %1.").arg(f.fileName()));
        }
        ++contador;
        QCoreApplication::processEvents();
        if (contador > 100)
            return false;
        pausaSemaforoEnvio();
    }
}

void EnvioEdi::entrega(const QString &nome)
{
    const QString origem = carimbado(nome);
    if (!files::fileExists(origem))
        return;
    const QString destino = pasta(nome + QStringLiteral(".txt"));
    if (!files::copyFile(caminhoLocal(origem), caminhoLocal(destino)))
        throw RtError(rterr::PathFileAccessError, QStringLiteral("Não foi possível copiar o ficheiro %1 para %2.")
                                                      .arg(caminhoLocal(origem), caminhoLocal(destino)));
    const auto segundo = [](const QString &p) { return files::lastModified(p).toSecsSinceEpoch(); };
    if (files::fileLength(origem) != files::fileLength(destino) || segundo(origem) != segundo(destino)) {
        relata(QStringLiteral("CONTROLO EDI (txt) - Não foi possível confirmar a cópia [") + destino + u']');
        return;
    }
    const QString confirmado = carimbado(nome, QStringLiteral("_OK.txt"));
    if (!files::copyFile(caminhoLocal(origem), caminhoLocal(confirmado)) || !files::removeFile(origem))
        throw RtError(rterr::PathFileAccessError,
                      QStringLiteral("Não foi possível mudar o ficheiro %1 para %2.")
                          .arg(caminhoLocal(origem), caminhoLocal(confirmado)));
}

// Nothing was handed over: the run's flat-text rows wait again.
void EnvioEdi::devolvePendentes()
{
    for (const Marcada &m : std::as_const(m_marcadas))
        edi::executa(m_conn,
                QStringLiteral("update EDI_HistoricoDocumentos set Situacao='', DataEnvio=?, DataRecepcao=? "
                               "where NumRegisto=?"),
                {m.dataEnvio, m.dataRecepcao, m.numRegisto});
    m_marcadas.clear();
}

// Phase D: one file per XML document, in four passes.
void EnvioEdi::faseXml()
{
    const Variant valor = primeiroValor(m_conn, QStringLiteral("Select PastaEnvioXML from EDI_Config "), {});
    const QString pastaXml = valor.isEmpty() ? m_pasta : valor.toStringOrEmpty();
    if (pastaXml.trimmed().isEmpty()) {
        if (existeLinha(m_conn,
                        QStringLiteral("Select NumRegisto from EDI_HistoricoDocumentos where TipoFicheiroExportar "
                                       "in ('XML','XM2') and Situacao='' and Movimento in ('FC','EF')"),
                        {}))
            relata(QStringLiteral("CONTROLO EDI - Pasta de envio não definida em EDI_Config"));
        return;
    }
    static const char *const passagens[4][2] = {{"XML", "FC"}, {"XML", "EF"}, {"XM2", "FC"}, {"XM2", "EF"}};
    for (const auto &passagem : passagens) {
        const QString movimento = QLatin1String(passagem[1]);
        ado::Recordset rs;
        rs.Open(QStringLiteral("Select * from EDI_HistoricoDocumentos where TipoFicheiroExportar='")
                    + QLatin1String(passagem[0]) + QStringLiteral("' and Situacao='' and Movimento='") + movimento
                    + u'\'',
                m_conn, ado::adOpenDynamic, ado::adLockOptimistic);
        while (!rs.Eof()) {
            enviaXml(rs, movimento, pastaXml);
            rs.MoveNext();
        }
        rs.Close();
    }
}

QString nomeXml(const ado::Recordset &rs, const QString &movimento)
{
    const auto campo = [&](const char *nome) { return rs(QLatin1String(nome)).Value().toStringOrEmpty(); };
    if (movimento == QLatin1String("FC"))
        return QStringLiteral("Invoice_") + campo("Ano") + u'_' + campo("Tipo") + u'_' + campo("Numero");
    if (!campo("Tipo").trimmed().isEmpty())
        return QStringLiteral("Order_Supplier_") + campo("Tipo") + u'_' + campo("Numero");
    return QStringLiteral("Order_Supplier_") + campo("NumEnc");
}

// A name made of table values must stay a name inside the folder.
bool nomeValido(const QString &nome)
{
    if (nome.contains(u'/') || nome.contains(u'\\') || nome.contains(QStringLiteral("..")))
        return false;
    return std::none_of(nome.begin(), nome.end(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
}

void EnvioEdi::enviaXml(ado::Recordset &rs, const QString &movimento, const QString &pastaXml)
{
    const QString nome = nomeXml(rs, movimento);
    if (!nomeValido(nome)) {
        relata(QStringLiteral("CONTROLO EDI (xml) - Nome de ficheiro inválido [") + nome + u']');
        return;
    }
    const QString ficheiro = nome + QStringLiteral(".xml");
    const QString destino = pastaXml + u'/' + ficheiro;
    if (files::fileExists(destino)) {
        relata(QStringLiteral("CONTROLO EDI (xml) - Já Existe um Ficheiro na Pasta para ser enviado [") + destino
               + u']');
        if (movimento == QLatin1String("FC"))
            return;
    }
    // A file that cannot be written leaves this row waiting; the run goes on.
    try {
        const QString trabalho = caminhoLocal(pastaXml + QStringLiteral("/QUELT_EDI/") + ficheiro);
        ado::Field xml = rs(QStringLiteral("FicheiroXML"));
        gEDiv().BlobToFile(xml, trabalho, -1, 1048576);
        esperaEnvio(1);
        for (const QString &copia : {pastaXml + QStringLiteral("/QUELT_EDI/SEG/") + ficheiro, destino}) {
            if (!files::copyFile(trabalho, caminhoLocal(copia)))
                throw RtError(rterr::PathFileAccessError, QStringLiteral("Não foi possível copiar o ficheiro %1 para %2.")
                                                              .arg(trabalho, caminhoLocal(copia)));
        }
    } catch (const std::exception &e) {
        relata(errorDescription(e) + QStringLiteral(" -> EDI Envia Ficheiros"));
        return;
    }
    marcaEnviado(rs);
    rs.Update();
}

void EnvioEdi::desfaz()
{
    m_transaccao.reset();
    fecha();
}

void EnvioEdi::fecha() { gRavo().Fecha_Conneccao(m_conn); }

void EnvioEdi::terminaComErro(const QString &pendente, const QString &descricao)
{
    desfaz();
    if (!pendente.trimmed().isEmpty())
        relata(pendente);
    relata(descricao + QStringLiteral(" -> EDI Envia Ficheiros"));
}

} // namespace

void EDI_FacturacaoElectronica::EDI_Envia_Ficheiros()
{
    EnvioEdi envio;
    envio.executa();
}

} // namespace wd::edi

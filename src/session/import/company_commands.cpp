#include "session/import/company_commands.h"

#include "core/ciphers/cipher_keys.h"
#include "core/ciphers/encripta.h"
#include "core/connections/connection_texts.h"
#include "core/ediv/ediv.h"
#include "core/errors/error_reporter.h"
#include "core/exchange/exchange_identity.h"
#include "core/session/session_state.h"
#include "platform/app_info.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/constants.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/list_view.h"
#include "platform/forms/prompt_service.h"
#include "platform/forms/run_time.h"
#include "platform/runtime/rt_error.h"
#include "platform/settings/settings_store.h"
#include "rules/ravo/ravo.h"
#include "session/admin/sql_admin.h"
#include "session/companies/empresa_validacoes.h"
#include "session/documents/documents_database.h"
#include "session/import/caminho_importacao.h"
#include "session/import/controlo_vendedores.h"
#include "session/import/seleccao_manual.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>

#include <optional>

namespace wd::session {

namespace company_commands {
namespace {

using forms::MousePointer;

// The selected row of the chooser's list, its code without surrounding blanks.
LinhaEmpresa empresaSeleccionada(const forms::ListView &lista)
{
    LinhaEmpresa linha = linhaSeleccionada(lista);
    linha.codigo = linha.codigo.trimmed();
    return linha;
}

bool confirma(const QString &pergunta)
{
    return gEDiv().Alert(pergunta, {QStringLiteral("Não"), QStringLiteral("Sim")}) == 2;
}

void ponteiro(MousePointer p)
{
    forms::setMousePointer(p);
}

bool abreMaster(ado::Connection &conn, const QString &servidor, const QString &login, QString &plain,
                const QString &encriptada, QString tipo, int comando, int ligacao)
{
    return gRavo().Abre_Connexao(conn, servidor, QStringLiteral("Master"), login, plain, encriptada, tipo, comando,
                                 ligacao, false);
}

ExchangeDatabaseOpener abridor(const QString &servidor, const QString &login, const QString &plain,
                               const QString &encriptada)
{
    return [=](ado::Connection &conn, const QString &baseDados) {
        QString p = plain;
        QString tipo = QStringLiteral("SQL");
        return gRavo().Abre_Connexao(conn, servidor, baseDados, login, p, encriptada, tipo, 15, 0, false);
    };
}

// The extension the server gives its data files, as its own file shows it
// (".mdf"; the embedded server keeps another).
QString extensaoDados(const QString &ficheiro)
{
    const QString sufixo = QFileInfo(ficheiro.trimmed()).suffix();
    return sufixo.isEmpty() ? QStringLiteral(".mdf") : QLatin1Char('.') + sufixo;
}

void executa(ado::Connection &conn, const QString &sql)
{
    conn.Execute(sql, nullptr, ado::adExecuteNoRecords);
}

// Replaces target with a copy of source; a copy that fails leaves the target
// as it was.
void copiaFicheiro(const QString &origem, const QString &destino)
{
    const QString temporario = destino + QStringLiteral(".wdcopia");
    QFile::remove(temporario);
    QFile fonte(origem);
    if (!fonte.copy(temporario))
        throw RtError(75, QStringLiteral("Não foi possível copiar \"%1\" para \"%2\": %3")
                              .arg(origem, temporario, fonte.errorString()));
    if (QFileInfo::exists(destino) && !QFile::remove(destino)) {
        QFile::remove(temporario);
        throw RtError(75, QStringLiteral("Não foi possível substituir \"%1\".").arg(destino));
    }
    if (!QFile::rename(temporario, destino)) {
        QFile::remove(temporario);
        throw RtError(75, QStringLiteral("Não foi possível gravar \"%1\".").arg(destino));
    }
}

QString separadorFinal(const QString &pasta)
{
    if (pasta.endsWith(QLatin1Char('\\')) || pasta.endsWith(QLatin1Char('/')))
        return pasta;
    return pasta + (pasta.contains(QLatin1Char('\\')) ? QLatin1Char('\\') : QLatin1Char('/'));
}

// A database name typed in the manual choice also names files: letters,
// digits and "_" only, so that it never reaches outside the data folder.
void exigeNomeSimples(const QString &baseDados)
{
    static const QRegularExpression simples(QStringLiteral("^[A-Za-z0-9_]+$"));
    if (!simples.match(baseDados).hasMatch())
        throw RtError(5, QStringLiteral("Nome de base de dados inválido: \"%1\".").arg(baseDados));
}

const char *const kSeccaoPasta = "PathVendedores";
const char *const kChavePasta = "Campo1";

struct SysDatabases {
    bool encontrado = false;
    QString ficheiro;
    bool offline = false;
};

SysDatabases leSysDatabases(ado::Connection &conn, const QString &baseDados)
{
    SysDatabases linha;
    ado::Recordset rs = conn.Execute(QStringLiteral("select FileName, status from master..sysdatabases where name = ")
                                     + db::sqlQuote(baseDados));
    if (!rs.Eof()) {
        linha.encontrado = true;
        linha.ficheiro = rs(QStringLiteral("FileName")).Value().toStringOrEmpty().trimmed();
        linha.offline = (rs(QStringLiteral("status")).Value().toLong() & 512) != 0;
    }
    rs.Close();
    return linha;
}

// The guards of a command: whatever way it ends, the pointer is the default
// one, its connection is closed, its window is unloaded.
struct PonteiroNormalNoFim {
    PonteiroNormalNoFim() = default;
    PonteiroNormalNoFim(const PonteiroNormalNoFim &) = delete;
    PonteiroNormalNoFim &operator=(const PonteiroNormalNoFim &) = delete;
    ~PonteiroNormalNoFim() { ponteiro(MousePointer::Default); }
};

struct LigacaoFechadaNoFim {
    ado::Connection &conn;
    explicit LigacaoFechadaNoFim(ado::Connection &c) : conn(c) {}
    LigacaoFechadaNoFim(const LigacaoFechadaNoFim &) = delete;
    LigacaoFechadaNoFim &operator=(const LigacaoFechadaNoFim &) = delete;
    ~LigacaoFechadaNoFim() { gRavo().Fecha_Conneccao(conn); }
};

struct JanelaCaminhoNoFim {
    frmCaminhoImportacao *janela = nullptr;
    JanelaCaminhoNoFim() = default;
    JanelaCaminhoNoFim(const JanelaCaminhoNoFim &) = delete;
    JanelaCaminhoNoFim &operator=(const JanelaCaminhoNoFim &) = delete;
    // At once, when it is no longer needed; else at the end.
    void descarrega()
    {
        if (janela)
            janela->unload();
        janela = nullptr;
    }
    ~JanelaCaminhoNoFim() { descarrega(); }
};


// The steps of the import.

// The source folder from the path window, ending in a separator; none when
// the window is cancelled.
std::optional<QString> pastaOrigemEscolhida(JanelaCaminhoNoFim &caminho)
{
    caminho.janela = &forms::global<frmCaminhoImportacao>();
    caminho.janela->txtCaminho()->setText(pastaImportacaoGuardada());
    caminho.janela->showForm(forms::ShowMode::Modal);
    forms::doEvents();
    if (!caminho.janela->aceite()) // Cancelar: nothing asked of the server
        return std::nullopt;
    QString pasta = caminho.janela->txtCaminho()->text().trimmed();
    if (pasta.isEmpty())
        throw RtError(0, QString());
    pasta = separadorFinal(pasta);
    forms::doEvents();
    return pasta;
}

// The server and database the files go to.
struct DestinoImportacao {
    QString baseDados, servidor, login, password, tipo;
    int versao = 0;
};

// The selected company's server and its version; on an older server (or
// with no company listed) the manual choice. False when none is chosen or
// the server's master database does not open.
bool escolheDestino(forms::ListView &lista, ado::Connection &conn, DestinoImportacao &d)
{
    if (lista.itemCount() > 0) {
        const LinhaEmpresa linha = empresaSeleccionada(lista);
        d.baseDados = companyDatabaseName(linha.codigo);
        d.servidor = linha.servidor;
        d.login = linha.login;
        d.tipo = linha.tipoAutenticacao;
        clsEncripta cifra;
        d.password = cifra.Desencripta(0, cipherkeys::connectionKey(), linha.passwordEncriptada);
        if (abreMaster(conn, d.servidor, d.login, d.password, QString(), d.tipo, 0, 10)) {
            d.versao = VersaoSQLServer(conn);
            gRavo().Fecha_Conneccao(conn);
        }
    }
    if (d.versao <= 8) {
        SeleccaoManualEmpresa().SeleccionarEmpresa_MANUAL(d.baseDados, d.tipo, d.servidor, d.login, d.password);
        if (d.servidor.trimmed().isEmpty())
            return false;
    }
    return abreMaster(conn, d.servidor, d.login, d.password, QString(), d.tipo, 0, 30);
}

// The date of the source data file; none, and the user told, when the file
// is not there.
std::optional<QString> dataFicheiroOrigem(const QString &pasta, const QString &codigo)
{
    const QString origemDados = pasta + QStringLiteral("Pravenor") + codigo + QStringLiteral(".mdf");
    const QFileInfo infoOrigem(origemDados);
    if (!infoOrigem.isFile()) {
        ponteiro(MousePointer::Default);
        forms::msgBox(QStringLiteral("Não foi possível ler o ficheiro na origem indicada!\r\nOrigem indicada: ")
                          + QDir::toNativeSeparators(infoOrigem.absoluteFilePath()),
                      forms::vbExclamation);
        return std::nullopt;
    }
    return infoOrigem.lastModified().toString(QStringLiteral("dd-MM-yyyy HH:mm:ss"));
}

// The last file tried (told when nothing was copied) and the copies made.
struct FicheirosCopiados {
    QString origem, destino, ficheiroDados, ficheiroLog;
    int copiados = 0;
};

// The source files over the database's own files in the server's folder.
FicheirosCopiados copiaFicheirosBase(JanelaEmpresas &janela, ado::Connection &conn, const DestinoImportacao &d,
                                     const QString &pasta, const SysDatabases &linhaServidor)
{
    // Files of a database in service are in use: never overwritten.
    const bool emServico = d.versao >= 9 ? !linhaServidor.offline : leSysDatabases(conn, d.baseDados).encontrado;
    if (emServico)
        throw RtError(5070, QStringLiteral("A base de dados %1 está em serviço: desactive a empresa antes "
                                           "de a importar.")
                                .arg(d.baseDados));
    const QString pastaServidor = PastaComSeparador(linhaServidor.ficheiro.trimmed());
    FicheirosCopiados copia;
    struct Ficheiro {
        QString sufixoOrigem;
        QString sufixoDestino;
        QString *alvo;
    };
    const Ficheiro ficheiros[] = {
        {QStringLiteral(".mdf"), extensaoDados(linhaServidor.ficheiro), &copia.ficheiroDados},
        {QStringLiteral(".ldf"), QStringLiteral(".ldf"), &copia.ficheiroLog},
        {QStringLiteral("_log.ldf"), QStringLiteral("_log.ldf"), &copia.ficheiroLog},
    };
    for (const Ficheiro &f : ficheiros) {
        copia.origem = pasta + d.baseDados + f.sufixoOrigem;
        copia.destino = pastaServidor + d.baseDados + f.sufixoDestino;
        if (!QFileInfo(copia.origem).isFile())
            continue;
        janela.mostraEstado(QStringLiteral("Copiando ") + d.baseDados + f.sufixoOrigem);
        copiaFicheiro(copia.origem, copia.destino);
        *f.alvo = copia.destino;
        ++copia.copiados;
        forms::doEvents();
    }
    return copia;
}

// The copied files attached (older servers) or the database brought online,
// then its statistics made and brought up to date.
void poeEmServico(JanelaEmpresas &janela, ado::Connection &conn, const DestinoImportacao &d,
                  const FicheirosCopiados &copia)
{
    if (d.versao <= 8) {
        janela.mostraEstado(QStringLiteral("Efectuando Attach da ") + d.baseDados);
        QString attach = QStringLiteral("exec sp_attach_db ") + db::sqlQuote(d.baseDados) + QStringLiteral(", ")
                         + db::sqlQuote(copia.ficheiroDados);
        if (!copia.ficheiroLog.isEmpty())
            attach += QStringLiteral(", ") + db::sqlQuote(copia.ficheiroLog);
        executa(conn, attach);
    } else {
        janela.mostraEstado(QStringLiteral("Activando Empresa ") + d.baseDados);
        if (!ActivaBaseDados(d.baseDados, conn))
            throw RtError(5069, QStringLiteral("Os ficheiros foram copiados mas a base de dados %1 não "
                                               "pôde ser activada.")
                                    .arg(d.baseDados));
    }
    executa(conn, QStringLiteral("Use ") + db::sqlIdentifier(d.baseDados));
    janela.mostraEstado(QStringLiteral("Criando Estatísticas"));
    executa(conn, QStringLiteral("sp_createstats"));
    janela.mostraEstado(QStringLiteral("Actualizando Estatísticas"));
    executa(conn, QStringLiteral("sp_updatestats"));
    executa(conn, QStringLiteral("Use Master"));
}

// The imported company in the exchange trail and in the seller's history;
// false when the history did not take the import.
bool registaImportacao(JanelaEmpresas &janela, const DestinoImportacao &d, const QString &codigo,
                       ControloVendedores &controlo, const QString &dataOrigem)
{
    janela.mostraEstado(QStringLiteral("Actualizando QEM"));
    QEM_Rasto(false, codigo, abridor(d.servidor, d.login, d.password, QString()));
    janela.mostraEstado(QStringLiteral("Actualizando Controlo do Vendedor"));
    const bool registada = controlo.ControlaVendedors_RegistaHistorico(d.servidor, d.login, d.password, d.tipo,
                                                                       d.baseDados, QStringLiteral("I"), dataOrigem);
    janela.mostraEstado(QString());
    return registada;
}

void avisaResultado(const FicheirosCopiados &copia, bool baseNoServidor, bool registada)
{
    if (copia.copiados > 0) {
        forms::msgBox(QStringLiteral("Importação efectuada"), forms::vbInformation);
        // The company is in service; only the trail of the import is missing.
        if (!registada)
            forms::msgBox(QStringLiteral("A importação não ficou registada no histórico do Controlo do Vendedor."),
                          forms::vbExclamation);
    } else {
        forms::msgBox(QStringLiteral("Não foi possível efectuar a Importação!\r\n\r\nFicheiros:\r\n   Origem: ")
                          + (baseNoServidor ? copia.origem : QString())
                          + QStringLiteral("\r\n   Destino: ") + (baseNoServidor ? copia.destino : QString()),
                      forms::vbInformation);
    }
}

} // namespace
} // namespace company_commands

std::function<void(int)> &esperaEntreTentativas()
{
    static std::function<void(int)> espera = [](int segundos) { gEDiv().Espera(segundos); };
    return espera;
}

QString pastaImportacaoGuardada()
{
    return settings::getSetting(appName(), QString::fromLatin1(company_commands::kSeccaoPasta),
                                QString::fromLatin1(company_commands::kChavePasta));
}

void mnuDESACTIVAR_Click(JanelaEmpresas &janela)
{
    using namespace company_commands;
    forms::ListView &lista = janela.lvwEmpresas();
    if (lista.itemCount() == 0)
        return;
    if (!confirma(QStringLiteral("Confirma a Desactivação da Empresa?")))
        return;
    ponteiro(MousePointer::Hourglass);
    const LinhaEmpresa linha = empresaSeleccionada(lista);
    const QString baseDados = companyDatabaseName(linha.codigo);
    gCodigoEmpresa() = linha.codigo;
    ado::Connection conn;
    QString semPassword;
    try {
        gRavo().Fecha_Conneccao(conn);
        if (!abreMaster(conn, linha.servidor, linha.login, semPassword, linha.passwordEncriptada,
                        QStringLiteral("SQL"), 0, 60)) {
            ponteiro(MousePointer::Default);
            return;
        }
        if (VersaoSQLServer(conn) >= 9) {
            const bool desactivada = DesactivaBaseDados(baseDados, conn);
            gRavo().Fecha_Conneccao(conn);
            ponteiro(MousePointer::Default);
            if (desactivada) {
                forms::msgBox(QStringLiteral("Base de Dados Desactivada."), forms::vbInformation);
                janela.cmdFiltrar_Click();
                forms::doEvents();
            }
            return;
        }
        QEM_Rasto(true, linha.codigo, abridor(linha.servidor, linha.login, QString(), linha.passwordEncriptada));
        for (int tentativa = 1; tentativa <= 20; ++tentativa) {
            for (ado::Connection *c : {&gConnEmpresa(), &gConnEmpresa2(), &gConnEmpresa3(), &gConnEmpresa4()})
                if (c->State() == ado::adStateOpen)
                    gRavo().Fecha_Conneccao(*c);
            forms::doEvents();
            janela.mostraEstado(QString::number(tentativa) + QStringLiteral("ª Tentativa"));
            forms::doEvents();
            if (conn.State() == ado::adStateOpen) {
                try {
                    executa(conn, QStringLiteral("Use Master"));
                } catch (...) {
                }
                gRavo().Fecha_Conneccao(conn);
            }
            esperaEntreTentativas()(5);
            QString p;
            abreMaster(conn, linha.servidor, linha.login, p, linha.passwordEncriptada, QStringLiteral("SQL"), 0, 30);
            if (gRavo().Sp_Detach_Db(conn, baseDados)) {
                janela.mostraEstado(QString());
                gRavo().Fecha_Conneccao(conn);
                ponteiro(MousePointer::Default);
                forms::msgBox(QStringLiteral("A empresa já está Desactivada"), forms::vbInformation);
                forms::doEvents();
                janela.cmdFiltrar_Click();
                return;
            }
        }
        throw RtError(0, QString());
    } catch (const std::exception &e) {
        ponteiro(MousePointer::Default);
        gRavo().Fecha_Conneccao(conn);
        forms::msgBox(QStringLiteral("Não foi possível Desactivar a empresa\r\nTente Novamente\r") + errorDescription(e),
                      forms::vbCritical);
        janela.mostraEstado(QString());
    }
}

void mnuIMPORTAR_Click(JanelaEmpresas &janela)
{
    using namespace company_commands;
    if (!VerificaModoAdministrador(janela.janela()))
        return;
    if (!confirma(QStringLiteral("Confirma a Importação da Empresa?")))
        return;
    forms::ListView &lista = janela.lvwEmpresas();
    // However the command ends: the default pointer, the master connection
    // closed, the path window gone.
    const PonteiroNormalNoFim ponteiroNoFim;
    ado::Connection conn;
    const LigacaoFechadaNoFim ligacaoNoFim{conn};
    JanelaCaminhoNoFim caminho;
    try {
        const std::optional<QString> pasta = pastaOrigemEscolhida(caminho);
        if (!pasta)
            return;
        DestinoImportacao d;
        if (!escolheDestino(lista, conn, d))
            return;
        exigeNomeSimples(d.baseDados);
        const QString codigo = d.baseDados.right(4);
        ponteiro(MousePointer::Hourglass);

        const std::optional<QString> dataOrigem = dataFicheiroOrigem(*pasta, codigo);
        if (!dataOrigem)
            return;
        ControloVendedores controlo;
        if (!controlo.ControlaVendedor(d.servidor, d.login, d.password, d.tipo, d.baseDados, QStringLiteral("I"),
                                       *dataOrigem))
            return;
        caminho.descarrega();
        gRavo().Fecha_Conneccao(conn);
        if (!abreMaster(conn, d.servidor, d.login, d.password, QString(), d.tipo, 0, 0))
            return;

        const SysDatabases linhaServidor =
            leSysDatabases(conn, d.versao >= 9 ? d.baseDados : QStringLiteral("master"));
        FicheirosCopiados copia;
        if (linhaServidor.encontrado)
            copia = copiaFicheirosBase(janela, conn, d, *pasta, linhaServidor);
        bool registada = false;
        if (copia.copiados > 0) {
            poeEmServico(janela, conn, d, copia);
            registada = registaImportacao(janela, d, codigo, controlo, *dataOrigem);
        }
        ponteiro(MousePointer::Default);
        settings::saveSetting(appName(), QString::fromLatin1(kSeccaoPasta), QString::fromLatin1(kChavePasta), *pasta);
        gRavo().Fecha_Conneccao(conn);
        avisaResultado(copia, linhaServidor.encontrado, registada);
        forms::doEvents();
        janela.cmdFiltrar_Click();
    } catch (const std::exception &e) {
        // The failure is told and the program goes on.
        ponteiro(MousePointer::Default);
        forms::msgBox(QStringLiteral("Não foi possivel reabrir a empresa\r") + errorDescription(e), forms::vbCritical);
        janela.mostraEstado(QString());
    }
}

void mnuREABRIR_Click(JanelaEmpresas &janela)
{
    using namespace company_commands;
    if (!VerificaModoAdministrador(janela.janela()))
        return;
    if (!confirma(QStringLiteral("Confirma a reabertura da Empresa?")))
        return;
    forms::ListView &lista = janela.lvwEmpresas();
    ado::Connection conn;
    QString ultimoErro;
    bool passaErros = false;
    try {
        LinhaEmpresa linha;
        int versao = 0;
        if (lista.itemCount() > 0) {
            linha = empresaSeleccionada(lista);
            QString plain;
            if (!abreMaster(conn, linha.servidor, linha.login, plain, linha.passwordEncriptada,
                            linha.tipoAutenticacao, 0, 0)) {
                ponteiro(MousePointer::Default);
                return;
            }
            versao = VersaoSQLServer(conn);
            if (versao >= 9) {
                const bool activada = ActivaBaseDados(companyDatabaseName(linha.codigo), conn);
                gRavo().Fecha_Conneccao(conn);
                if (activada) {
                    ponteiro(MousePointer::Default);
                    forms::msgBox(QStringLiteral("Base de Dados Activada."), forms::vbInformation);
                    janela.cmdFiltrar_Click();
                }
                return;
            }
        }
        gRavo().Fecha_Conneccao(conn);
        // The window gets the password in plain text, never the stored cipher.
        QString baseDados, password;
        QString tipo = linha.tipoAutenticacao, servidor = linha.servidor, login = linha.login;
        if (!linha.passwordEncriptada.isEmpty()) {
            clsEncripta cifra;
            password = cifra.Desencripta(0, cipherkeys::connectionKey(), linha.passwordEncriptada);
        }
        SeleccaoManualEmpresa().SeleccionarEmpresa_MANUAL(baseDados, tipo, servidor, login, password);
        if (servidor.trimmed().isEmpty()) {
            ponteiro(MousePointer::Default);
            return;
        }
        exigeNomeSimples(baseDados);
        if (!abreMaster(conn, servidor, login, password, QString(), tipo, 10, 10)) {
            ponteiro(MousePointer::Default);
            return;
        }
        ponteiro(MousePointer::Hourglass);
        if (!abreMaster(conn, servidor, login, password, QString(), tipo, 0, 0)) {
            ponteiro(MousePointer::Default);
            return;
        }
        const SysDatabases master = leSysDatabases(conn, QStringLiteral("master"));
        if (master.encontrado) {
            const QString pastaServidor = PastaComSeparador(master.ficheiro.trimmed());
            const QString dados = pastaServidor + baseDados + extensaoDados(master.ficheiro);
            auto attach = [&](const QString &log) {
                return janela.ExecutaSQL(conn, QStringLiteral("exec sp_attach_db ") + db::sqlQuote(baseDados)
                                                   + QStringLiteral(", ") + db::sqlQuote(dados)
                                                   + QStringLiteral(", ") + db::sqlQuote(log));
            };
            // A failed first attach: from here on errors are passed over and
            // the last one is told at the end.
            if (!attach(pastaServidor + baseDados + QStringLiteral("_log.ldf"))) {
                passaErros = true;
                attach(pastaServidor + baseDados + QStringLiteral(".ldf"));
            }
        }
        auto passo = [&](const QString &estado, const QString &sql) {
            if (!estado.isEmpty())
                janela.mostraEstado(estado);
            if (sql.isEmpty())
                return;
            try {
                executa(conn, sql);
            } catch (const std::exception &e) {
                if (!passaErros)
                    throw;
                ultimoErro = errorDescription(e);
            }
        };
        passo(QStringLiteral("Passo 1/5"), QStringLiteral("Use ") + db::sqlIdentifier(baseDados));
        passo(QStringLiteral("Passo 2/5"), QString());
        if (!gEDiv().ISDesign()) {
            passo(QString(), QStringLiteral("sp_createstats"));
            passo(QStringLiteral("Passo 3/5"), QStringLiteral("sp_updatestats"));
            passo(QStringLiteral("Passo 4/5"), QString());
        }
        gRavo().Fecha_Conneccao(conn);
        ponteiro(MousePointer::Default);
        janela.mostraEstado(QString());
        forms::msgBox(QStringLiteral("Em condições normais, a empresa já está Operacional\r") + ultimoErro,
                      forms::vbInformation);
        forms::doEvents();
        janela.cmdFiltrar_Click();
    } catch (const std::exception &e) {
        ponteiro(MousePointer::Default);
        forms::msgBox(QStringLiteral("Não foi possivel reabrir a empresa\r") + errorDescription(e), forms::vbCritical);
        gRavo().Fecha_Conneccao(conn);
    }
}

void instalaComandosEmpresa()
{
    FluxoSessao &fluxo = fluxoSessao();
    fluxo.mnuDESACTIVAR = &mnuDESACTIVAR_Click;
    fluxo.mnuIMPORTAR = &mnuIMPORTAR_Click;
    fluxo.mnuREABRIR = &mnuREABRIR_Click;
    instalaBaseDadosDocumentos();
}

} // namespace wd::session

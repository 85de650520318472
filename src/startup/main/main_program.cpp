#include "startup/main/main_program.h"

#include "core/connections/connection_texts.h"
#include "core/session/session_state.h"
#include "platform/app_info.h"
#include "platform/db/ado/engines.h"
#include "platform/db/company/embedded_company_server.h"
#include "platform/db/server/server_folder.h"
#include "platform/db/embedded/embedded_engine.h"
#include "platform/forms/constants.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/prompt_service.h"
#include "startup/main/command_line.h"
#include "startup/main/program_engines.h"
#include "startup/main/program_services.h"
#include "startup/main/regional_policy.h"
#include "startup/main/session_context.h"
#include "startup/main/single_instance.h"
#include "startup/menu/wmenu.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QStyle>
#include <QTextStream>
#include <QTimer>

namespace wd::startup {

namespace main_program {
namespace {

const char *const ServidorDemo = "WDDEMO";
const char *const EmpresaDemo = "0001";

QString pastaDados()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

// ACT_CHK leaves its marker beside the program, or in the data folder when
// the program's folder cannot be written.
QString pastaMarca()
{
    const QString programa = QCoreApplication::applicationDirPath();
    if (QFileInfo(programa).isWritable())
        return programa;
    QDir().mkpath(pastaDados());
    return pastaDados();
}

} // namespace
} // namespace main_program

bool abreEmpresaDemonstracao(const QString &pasta, QString *erro)
{
    using namespace main_program;
    const QString servidor = QString::fromLatin1(ServidorDemo);
    const QString codigo = QString::fromLatin1(EmpresaDemo);
    const QString base = wd::companyDatabaseName(codigo);
    try {
        // First use: a server with master, the demo company, an administrator
        // whose generated password is shown this once, and a login for the
        // operating-system user, with which the program opens the demo until
        // the login window exists.
        if (!wd::db::server::ServerFolder::exists(pasta)) {
            const auto criado = wd::db::createEmbeddedCompanyServer(pasta, codigo, QStringLiteral("sa"), true);
            {
                auto folder = wd::db::server::ServerFolder::open(pasta);
                const QString utilizadorSO = wd::db::server::ServerFolder::operatingSystemUser();
                folder->createIntegratedLogin(utilizadorSO, base);
                folder->addSysadmin(utilizadorSO);
            }
            QTextStream(stdout) << "Servidor de demonstração criado em " << pasta << "\n"
                                << "Administrador: " << criado.adminLogin << "  senha: " << criado.adminPassword
                                << "  (mostrada só esta vez; não fica guardada)\n";
        }
        auto engine = std::make_shared<wd::db::EmbeddedEngine>(QHash<QString, QString>{{servidor, pasta}});
        instalaProcedimentos(*engine);
        wd::ado::Engines::registerEngine(servidor, engine);
        wd::gServidor() = servidor;
        wd::gLoginSQL() = wd::db::server::ServerFolder::operatingSystemUser();
        wd::gPasswordSQL() = QString();
        wd::gTipoAutenticacao() = QStringLiteral("WIN");
        wd::gCodigoEmpresa() = codigo;
        wd::gUtilizador() = QStringLiteral("01");
        wd::gLoginUtilizador() = QStringLiteral("Supervisor");
        wd::gConnEmpresa() = wd::ado::Connection();
        wd::gConnEmpresa().Open(wd::connectionTextFor(wd::gTipoAutenticacao(), servidor, base, wd::gLoginSQL(), false));
        return true;
    } catch (const std::exception &e) {
        if (erro)
            *erro = QString::fromUtf8(e.what());
        return false;
    }
}

int Main(int argc, char **argv)
{
    QApplication app(argc, argv);
    return ExecutaPrograma();
}

int ExecutaPrograma()
{
    using namespace main_program;
    // However the program ends (a log-off closes them, but the version check
    // or a rule may end it in a session), its windows go and the session's
    // connections close while their engines are still there, not among the
    // program's statics.
    const auto fim = qScopeGuard([] {
        wd::forms::FormRegistry::instance().clear();
        wd::fechaLigacoesEmpresa();
    });
    QApplication::setApplicationName(wd::appName());
    QApplication::setApplicationVersion(wd::appVersion());
    QApplication::setWindowIcon(QApplication::style()->standardIcon(QStyle::SP_ComputerIcon));

    linhaComando() = linhaComandoDe(QCoreApplication::arguments());
    const ResultadoLinhaComando ordem = ProcessaLinhaComando(linhaComando(), pastaMarca());
    if (ordem.recusada) {
        wd::forms::msgBox(QString::fromUtf8(MensagemPasswordNaLinhaComando), wd::forms::vbCritical, wd::appName());
        return 2;
    }
    if (ordem.terminar)
        return 0;

    InstanciaUnica instancia;
    if (!instancia.adquire()) {
        wd::forms::msgBox(QString::fromUtf8(MensagemSegundaInstancia), wd::forms::vbCritical, wd::appName());
        return 1;
    }
    aplicaPoliticaRegional();
    instalaServicosPrograma();
    instalaMotoresPrograma();

    int codigo = 0;
    bool terminou = false;
    sessaoPrograma().terminaPrograma = [&](int c) {
        codigo = c;
        terminou = true;
        QCoreApplication::exit(c);
    };
    if (sessaoPrograma().primeiraJanela) {
        // The windows hand over to one another (chooser, login, main
        // window), so a moment without a window is no reason to quit; the
        // program ends when one of them says so, or when, once the hand-over
        // has had its turn, no window is left to go on with.
        QApplication::setQuitOnLastWindowClosed(false);
        QObject::connect(qApp, &QGuiApplication::lastWindowClosed, qApp, [] {
            QTimer::singleShot(0, [] {
                for (const QWidget *w : QApplication::topLevelWidgets())
                    if (w->isVisible())
                        return;
                terminaPrograma(0);
            });
        });
        sessaoPrograma().primeiraJanela();
        const int r = terminou ? codigo : QApplication::exec();
        return terminou ? codigo : r;
    }

    QString erro;
    if (!abreEmpresaDemonstracao(QDir(pastaDados()).filePath(QStringLiteral("servidores/WDDEMO")), &erro)) {
        wd::forms::msgBox(QStringLiteral("Não foi possível abrir a empresa de demonstração.\r\n\r\n[ ") + erro
                              + QStringLiteral(" ]"),
                          wd::forms::vbCritical, wd::appName());
        return 1;
    }
    auto &menu = wd::forms::global<WMenu>();
    if (terminou)
        return codigo;
    menu.showForm();
    menu.showMaximized();
    const int r = QApplication::exec();
    return terminou ? codigo : r;
}

} // namespace wd::startup

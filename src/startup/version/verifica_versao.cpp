/*
 * Compares the program's version, as twelve digits, with the text stored in the company's database
 * and sorts the outcome into a state, with warnings unless the caller wants silence.
 * Verifica_Versao only settles the company and builds the connection text from the session;
 * verificaVersaoEm does the reading, the comparison and the warnings. Both return false before the
 * state is set when no connection or answer is to be had, so a caller must give the state a
 * starting value to tell that case apart. The last two functions do nothing.
 */
#include "startup/version/verifica_versao.h"

#include "core/connections/connection_texts.h"
#include "core/session/session_state.h"
#include "platform/app_info.h"
#include "platform/db/ado/connection.h"
#include "platform/db/ado/recordset.h"
#include "platform/forms/constants.h"
#include "platform/forms/prompt_service.h"
#include "platform/forms/run_time.h"

namespace wd::startup {

namespace verifica_versao {
namespace {

void aviso(const QString &texto, const QString &titulo, int icone)
{
    // The pointer goes back to the default once the box is closed, so a busy pointer set earlier
    // does not outlast the warning.
    wd::forms::msgBox(texto, wd::forms::vbOKOnly | icone, titulo);
    wd::forms::setMousePointer(wd::forms::MousePointer::Default);
}

void avisaBaseAntiga(bool moduloPrincipal)
{
    aviso(QStringLiteral("A Versão do Aplicativo Requer que seja efectuada a Actualização de Base de Dados!"),
          QStringLiteral("Atenção:"), wd::forms::vbExclamation);
    QString texto = QStringLiteral("Recomendamos que Actualize Todas as Bases de Dados:") + QLatin1Char('\r')
                    + QStringLiteral("Na Selecção de Empresas");
    // Only the main module's text names itself; the two pieces around it must still join into one
    // sentence without it.
    if (moduloPrincipal)
        texto += QStringLiteral(" do Módulo Principal");
    texto += QStringLiteral(", Execute Utilitários -> Actualizar Todas as Empresas.");
    aviso(texto, QStringLiteral("Informação:"), wd::forms::vbInformation);
}

void avisaProgramaAntigo()
{
    aviso(QStringLiteral("A Versão do Aplicativo Encontra-se Desactualizada!"), QStringLiteral("Atenção:"),
          wd::forms::vbExclamation);
    // Written without padding, for reading: 1, 2 and 15 give "1.2.15" here but "000100020015" in
    // versaoPrograma12.
    const QString versao = QStringLiteral("%1.%2.%3")
                               .arg(wd::appVersionMajor())
                               .arg(wd::appVersionMinor())
                               .arg(wd::appVersionRevision());
    const QString texto = QStringLiteral("A Versão deste Aplicativo é [") + versao + QStringLiteral("].\r\n")
                          + QStringLiteral("Pesquise na Gestão de Actualizações Automáticas (WMivaro),\r\n")
                          + QStringLiteral("por Opções\\Actualizações do Serviço ou Reinicie o seu Computador.");
    aviso(texto, QStringLiteral("Informação:"), wd::forms::vbInformation);
}

} // namespace
} // namespace verifica_versao

QString versaoPrograma12()
{
    // Pads to four digits but does not cut: a part above 9999 would take five and break the equal
    // lengths that the text comparison needs.
    auto quatro = [](int n) { return QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0')); };
    return quatro(wd::appVersionMajor()) + quatro(wd::appVersionMinor()) + quatro(wd::appVersionRevision());
}

bool Verifica_Versao(const QString &codigoEmpresa, bool moduloPrincipal, bool silencioso, int &estado)
{
    // The session's company changes here and stays changed even when the check then fails.
    if (!codigoEmpresa.isEmpty())
        wd::gCodigoEmpresa() = codigoEmpresa;
    const QString texto = wd::connectionTextFor(wd::gTipoAutenticacao().isEmpty() ? QStringLiteral("SQL") : wd::gTipoAutenticacao(),
                                                wd::gServidor(), wd::companyDatabaseName(wd::gCodigoEmpresa()),
                                                wd::gLoginSQL(), false);
    if (texto.isEmpty())
        return false;
    return verificaVersaoEm(texto, wd::gPasswordSQL(), moduloPrincipal, silencioso, estado);
}

bool verificaVersaoEm(const QString &textoLigacao, const QString &password, bool moduloPrincipal, bool silencioso,
                      int &estado)
{
    using namespace verifica_versao;
    QString versaoBase;
    try {
        wd::ado::Connection conn;
        conn.Open(textoLigacao, {}, password);
        wd::ado::Recordset rs = conn.Execute(QStringLiteral("Select Versao from Actualiza"));
        // A table without rows leaves the text empty, the same as a blank version. Trimming
        // matters because padding blanks would spoil the equality test below.
        if (rs.State() == wd::ado::adStateOpen && !rs.Eof())
            versaoBase = rs.Fields(0).Value().toStringOrEmpty().trimmed();
        // Closed before any warning, so the connection is not held while a box waits for the user.
        conn.Close();
    } catch (const std::exception &) {
        return false;
    }
    const QString versao = versaoPrograma12();
    // Tested first because an empty text sorts before any version and would otherwise count as an
    // old database.
    if (versaoBase.isEmpty()) {
        estado = VersaoSemVersao;
        if (!silencioso)
            avisaBaseAntiga(moduloPrincipal);
        return false;
    }
    if (versaoBase == versao) {
        estado = VersaoIgual;
        return true;
    }
    // Twelve digits each: comparing the texts compares the numbers.
    if (versaoBase < versao) {
        // For example "000100020009" against the program's "000100020010": the eleventh digit
        // decides, 0 before 1.
        estado = VersaoBaseAntiga;
        if (!silencioso)
            avisaBaseAntiga(moduloPrincipal);
        return false;
    }
    estado = VersaoBaseSuperior;
    if (!silencioso)
        avisaProgramaAntigo();
    return false;
}

void ExecutaActualizacoes(bool forcado)
{
    Q_UNUSED(forcado)
}

// The four arguments keep the values they came with, so the caller must set them to "nothing new"
// beforehand.
void VerificaNovaVersao(bool &existe, bool &obrigatoria, bool &descarregada, QString &versao)
{
    Q_UNUSED(existe) Q_UNUSED(obrigatoria) Q_UNUSED(descarregada) Q_UNUSED(versao)
}

} // namespace wd::startup

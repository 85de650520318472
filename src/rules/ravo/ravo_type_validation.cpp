#include "rules/ravo/ravo.h"
#include "rules/ravo/ravo_reads.h"

#include "core/session/session_state.h"
#include "core/text/vb_text.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/constants.h"
#include "platform/forms/prompt_service.h"
#include "ui/controls/control_clock.h"

#include <QCoreApplication>
#include <QScopeGuard>

#include <utility>

namespace wd {

namespace ravo_type_validation_detail {

using ravo_reads::firstRow;
using ravo_reads::flagOn;

const QString kCrLf = QStringLiteral("\r\n");

// A refusal: shown in a box with the program's title, or kept for a caller
// that shows it itself.
void recusa(const QString &texto, int icone, bool mostra)
{
    if (mostra)
        forms::msgBox(texto, icone);
    else
        gUltimaMensagemErro() = texto;
}

bool moduloDeClientes(const QString &modulo)
{
    return modulo == QLatin1String("CL") || modulo == QLatin1String("FC");
}

// The classes that ended on 31-12-2012: refusing one from 2013 on is what
// the switch to the 2013 types changes.
bool classeDe2012(const QString &classe)
{
    static const QStringList classes = {QStringLiteral("TD"), QStringLiteral("VD"), QStringLiteral("TV"),
                                        QStringLiteral("AA"), QStringLiteral("DA")};
    return classes.contains(classe);
}

// The conference classes usable from 2017-01-01.
bool classeDeConferencia(const QString &classe)
{
    static const QStringList classes = {QStringLiteral("CC"), QStringLiteral("CM"), QStringLiteral("FO"),
                                        QStringLiteral("NE"), QStringLiteral("OR"), QStringLiteral("PF"),
                                        QStringLiteral("OU")};
    return classes.contains(classe);
}

struct RecusaClasse {
    QString texto;
    int icone = forms::vbInformation;
};

// The refusal of a class on a date, or nothing.
std::optional<RecusaClasse> recusaDaClasse(const QString &classe, const QString &data)
{
    if (text::isBlank(classe))
        return RecusaClasse{QStringLiteral("Não definiu a Classificação do Movimento para SAF-T PT!") + kCrLf
                                + QStringLiteral("(Tabela de Tipos de Movimento)!"),
                            forms::vbExclamation};
    if (classe == QLatin1String("FS") && data < QLatin1String("2013-01-01"))
        return RecusaClasse{QStringLiteral("Os documentos classificados como Fatura Simplificada apenas podem ser "
                                           "movimentados a partir de 01-01-2013!")};
    if (classeDe2012(classe) && data >= QLatin1String("2013-01-01"))
        return RecusaClasse{QStringLiteral("Os documentos classificados como ") + classe
                            + QStringLiteral(" apenas podem ser movimentados até 31-12-2012!")};
    if (classe == QLatin1String("DC") && data >= QLatin1String("2017-07-01"))
        return RecusaClasse{QStringLiteral("Os documentos classificados como Documentos de Conferência (DC) apenas "
                                           "podem ser movimentados até 30-06-2017!")};
    if (classeDeConferencia(classe) && data < QLatin1String("2017-01-01"))
        return RecusaClasse{QStringLiteral("Os documentos classificados como Documentos de Conferência apenas podem "
                                           "ser movimentados a partir de 01-01-2017!")};
    return std::nullopt;
}

QString textoReinicio()
{
    return QStringLiteral("Foi efectuada a alteração dos tipos de documentos.") + kCrLf
           + QStringLiteral("O Programa vai ser encerrado automaticamente para assumir todas as alterações "
                            "efectuadas.");
}

} // namespace ravo_type_validation_detail

void Ravo::terminaPrograma()
{
    if (m_terminaPrograma)
        m_terminaPrograma();
    else
        QCoreApplication::exit(0);
}

bool Ravo::TerminaProgramaPedido()
{
    using namespace ravo_type_validation_detail;
    if (!std::exchange(m_terminoPedido, false))
        return false;
    gUltimaMensagemErro().clear();
    forms::msgBox(textoReinicio(), forms::vbInformation);
    terminaPrograma();
    return true;
}

bool Ravo::ValidaTipoMov(const ado::Connection &connREAD, const QString &strTipo, QString &strAno,
                         bool blnMostraMensagens)
{
    using namespace ravo_type_validation_detail;
    // The year of the program's clock, which tests set, never the machine's.
    const QString anoActual = QString::number(ui::controlsToday().year());
    if (text::isBlank(strAno))
        strAno = anoActual;
    bool resultado = true;

    // A statement that fails is passed over: the type then passes.
    QString modulo;
    bool controloHash = false;
    bool copiaOriginal = false;
    try {
        const QList<Variant> tipo = firstRow(
            QStringLiteral("Select Modulo,AfectaCli,AfectaIva,ControloHash,CopiaDocumentoOriginal From TabTipoMov "
                           "With (NoLock) Where Codigo=")
                + db::sqlQuote(strTipo),
            connREAD);
        if (!tipo.isEmpty()) {
            modulo = tipo[0].toStringOrEmpty();
            controloHash = flagOn(tipo[3]);
            copiaOriginal = flagOn(tipo[4]);
        }
    } catch (...) {
    }

    if (!controloHash && !copiaOriginal && moduloDeClientes(modulo)) {
        recusa(QStringLiteral("O Tipo de Movimento ") + strTipo + QStringLiteral(" não está a Gerar Assinatura.")
                   + kCrLf + QStringLiteral("Deve criar uma nova série deste Tipo de Movimento."),
               forms::vbInformation, blnMostraMensagens);
        resultado = false;
    }

    if (controloHash || copiaOriginal) {
        bool semAssinatura = false;
        try {
            semAssinatura = !firstRow(QStringLiteral("Select Top 1 IsNull(HashControl,0) as MHashControl From "
                                                     "MovCliente Where Tipo=")
                                          + db::sqlQuote(strTipo) + QStringLiteral(" and Ano=")
                                          + db::sqlQuote(anoActual)
                                          + QStringLiteral(" and IsNull(HashControl,0)=0"),
                                      connREAD)
                                 .isEmpty();
        } catch (...) {
        }
        if (semAssinatura) {
            recusa(QStringLiteral("O tipo de Movimento ") + strTipo + QStringLiteral(" não pode ser movimentado.")
                       + kCrLf + QStringLiteral("Foram detectados Movimentos sem assinatura para o ano de ")
                       + anoActual + kCrLf + QStringLiteral("Deve criar uma nova série."),
                   forms::vbInformation, blnMostraMensagens);
            resultado = false;
        }
    }
    return resultado;
}

bool Ravo::ValidaTipoClassifica(const ado::Connection &connREAD, const QString &strTipo, const QString &strPData,
                                bool blnMostraMensagens)
{
    using namespace ravo_type_validation_detail;
    if (text::isBlank(strTipo) || text::isBlank(strPData))
        return true;
    const QList<Variant> tipo = firstRow(
        QStringLiteral("Select Modulo,TipoMovClassifica From TabTipoMov With (NoLock) Where Codigo=")
            + db::sqlQuote(strTipo),
        connREAD);
    const QString modulo = tipo.isEmpty() ? QString() : tipo[0].toStringOrEmpty();
    const QString classe = tipo.isEmpty() ? QString() : tipo[1].toStringOrEmpty();
    if (!moduloDeClientes(modulo))
        return true;
    const std::optional<RecusaClasse> recusada = recusaDaClasse(classe, strPData);
    if (!recusada)
        return true;
    recusa(recusada->texto, recusada->icone, blnMostraMensagens);

    // Only a class that the 2013 types replaced is helped by converting
    // them and starting again; any other refusal is an ordinary one.
    if (strPData < QLatin1String("2013-01-01") || !classeDe2012(classe))
        return false;

    const Variant marca = UtilConfig_Div_Retorna_var({}, QStringLiteral("frmTabTipoMovAltera2013"),
                                                     QStringLiteral("JaUpdateTipos"), QStringLiteral("0"));
    const auto terminaComAviso = [this, blnMostraMensagens] {
        // Messages off: a posting's transaction is open, and a box now would
        // hold every other workstation at its locks until it is answered.
        if (!blnMostraMensagens) {
            gUltimaMensagemErro() = textoReinicio();
            m_terminoPedido = true;
            return false;
        }
        // The program never ends without saying why.
        gUltimaMensagemErro().clear();
        forms::msgBox(textoReinicio(), forms::vbInformation);
        terminaPrograma();
        return false;
    };
    if (ravo_reads::numero(marca.toStringOrEmpty()) != 0)
        return terminaComAviso();

    const QString activarTipos = QStringLiteral("Deve entrar no WPravenor para") + kCrLf
                                 + QStringLiteral("activar os novos Tipos de Documentos") + kCrLf
                                 + QStringLiteral("(Facturas Simplificadas).");
    if (!blnMostraMensagens) {
        gUltimaMensagemErro() = activarTipos;
        return false;
    }

    ado::Connection bloqueio;
    Abre_Connexao_Local(bloqueio, 120, 60, false, false);
    if (!Cria_Tabela_Temporaria(bloqueio, NomeBloqueioTiposMov2013())) {
        Fecha_Conneccao(bloqueio);
        forms::msgBox(QStringLiteral("Neste Momento está a ser efectuado o processo de alteração de tipos de "
                                     "movimentos!")
                          + kCrLf + QStringLiteral("Favor de aguardar um pouco e tentar novamente"),
                      forms::vbInformation);
        return false;
    }
    bool convertidos = false;
    {
        // Closing the connection drops the lock, also when the conversion fails.
        const auto largaBloqueio = qScopeGuard([&] { Fecha_Conneccao(bloqueio); });
        convertidos = MeiaNoite_MudaTiposPOS();
    }
    if (convertidos)
        return terminaComAviso();
    return false;
}

} // namespace wd

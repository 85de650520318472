#include "rules/ravo/ravo.h"

#include "core/ediv/ediv.h"
#include "platform/runtime/format.h"
#include "platform/runtime/random.h"
#include "platform/runtime/rt_error.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <array>

namespace wd {

namespace ravo_small_helpers {

constexpr std::array<const char *, 7> kDiasCurtos{"SEG", "TER", "QUA", "QUI", "SEX", "SAB", "DOM"};
const std::array<QString, 7> kDiasCompletos{
    QStringLiteral("Segunda-feira"), QStringLiteral("Terça-feira"), QStringLiteral("Quarta-feira"),
    QStringLiteral("Quinta-feira"),  QStringLiteral("Sexta-feira"), QStringLiteral("Sábado"),
    QStringLiteral("Domingo")};

// The most steps a day is corrected by: past them no day makes the text a date.
constexpr int kPassosCorreccaoData = 31;

bool identificador(const QString &nome)
{
    static const QRegularExpression re(
        QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)*$"));
    return nome.size() <= 128 && re.match(nome).hasMatch();
}

qint32 corAleatoria()
{
    // Red, green and blue drawn in that order.
    const qint32 vermelho = qint32(rt::randomUnit() * 256);
    const qint32 verde = qint32(rt::randomUnit() * 256);
    const qint32 azul = qint32(rt::randomUnit() * 256);
    return vermelho + 256 * verde + 65536 * azul;
}

} // namespace ravo_small_helpers

QString Ravo::Dias_Semana_str(const QString &strGData, bool blnDiaCompleto)
{
    using namespace ravo_small_helpers;
    const auto data = rt::parseRegionalDate(strGData);
    if (!data)
        throw RtError::standard(13);
    const int dia = data->date().dayOfWeek(); // Monday 1
    return blnDiaCompleto ? kDiasCompletos[std::size_t(dia - 1)] : QString::fromLatin1(kDiasCurtos[std::size_t(dia - 1)]);
}

bool Ravo::EliminarFicheiro(const QString &strCaminho)
{
    try {
        if (strCaminho.trimmed().isEmpty())
            return false;
        const QFileInfo info(strCaminho);
        if (!info.exists() || !info.isFile())
            return false;
        // A read-only file is kept, as on the suite's own systems, though the
        // folder's right alone would let it go here.
        if (!(info.permissions() & QFileDevice::WriteOwner))
            return false;
        return QFile::remove(strCaminho);
    } catch (...) {
        return false;
    }
}

qint32 Ravo::Inverte_Cores(qint32 lngCorOrigem)
{
    return 0xFFFFFF - lngCorOrigem;
}

QString Ravo::Inverte_Texto(const QString &strTexto)
{
    QString out;
    out.reserve(strTexto.size());
    for (qsizetype i = strTexto.size() - 1; i >= 0; --i)
        out += strTexto.at(i);
    return out;
}

qint32 Ravo::GetCores(QList<CorChave> &varCores, const QString &strChave)
{
    using namespace ravo_small_helpers;
    qsizetype livre = varCores.size();
    for (qsizetype i = 0; i < varCores.size(); ++i) {
        if (varCores[i].chave == strChave) {
            if (varCores[i].cor != 0)
                return varCores[i].cor;
            livre = i;
            break;
        }
        if (varCores[i].chave.isEmpty()) {
            livre = i;
            break;
        }
    }
    if (livre >= varCores.size())
        return 0; // the table is full
    varCores[livre] = {strChave, corAleatoria()};
    return varCores[livre].cor;
}

QString Ravo::Select_Retorna_GData(const QString &strCampo, QString &strCampoRet)
{
    using namespace ravo_small_helpers;
    if (strCampoRet.trimmed().isEmpty())
        strCampoRet = QStringLiteral("M") + strCampo;
    // Both are names of the statement: nothing else enters it.
    if (!identificador(strCampo) || !identificador(strCampoRet))
        throw RtError(5, QStringLiteral("O nome de coluna \"") + strCampo + QStringLiteral("\" não é válido."));
    return strCampoRet + QStringLiteral("=Substring(") + strCampo + QStringLiteral(",9,2) + '-' + Substring(")
           + strCampo + QStringLiteral(",6,2) + '-' + Substring(") + strCampo + QStringLiteral(",1,4)");
}

QString Ravo::ValidarGData(const QString &strGData, int intDiasParaCorreccao)
{
    using namespace ravo_small_helpers;
    if (strGData.isEmpty())
        return strGData;
    QString data = strGData;
    for (int passo = 0; !rt::isDate(data); ++passo) {
        if (passo == kPassosCorreccaoData)
            return strGData;
        const int dia = int(rt::val(data.left(2))) + intDiasParaCorreccao;
        data = gEDiv().Zerar(QString::number(dia), 2, QString(), true) + data.mid(2, 10);
    }
    return data;
}

Variant Ravo::Conversor_Div(double varValor, const QString &strEquivalenciaRetorno, bool blnRetornaValor)
{
    QStringList entradas;
    gEDiv().StripString(strEquivalenciaRetorno, QStringLiteral(";"), entradas);
    Variant resultado;
    for (const QString &entrada : entradas)
        if (rt::val(entrada.left(1)) == varValor) {
            resultado = entrada.right(1);
            break;
        }
    if (blnRetornaValor)
        return Variant(0);
    return resultado;
}

QString Ravo::DataMatrix_Produto(const QString &strCodigo_READ)
{
    if (strCodigo_READ.size() <= 2 || strCodigo_READ.trimmed().isEmpty())
        return strCodigo_READ;
    const QString inicio = strCodigo_READ.left(2);
    if (inicio == QLatin1String("01"))
        return strCodigo_READ.mid(2, 14);
    if (inicio == QLatin1String("11") || inicio == QLatin1String("15") || inicio == QLatin1String("17"))
        return strCodigo_READ.mid(10, 14);
    return strCodigo_READ;
}

} // namespace wd

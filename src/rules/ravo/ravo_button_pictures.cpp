#include "rules/ravo/ravo.h"

#include "platform/forms/form.h"
#include "platform/forms/mouse_pointer.h"

#include <QAbstractButton>
#include <QPixmap>
#include <QScopeGuard>

namespace wd {

namespace ravo_button_pictures {

struct ByName {
    const char *code;
    bool beginsWith; // compares the first characters of the code
    const char *picture;
};

// First match wins.
const ByName byName[] = {
    {"actua", false, "picGravar"},    {"adici", false, "picAdicionar"}, {"forne", false, "picAdicionar"},
    {"agend", false, "picAgenda"},    {"alter", false, "picAlterar"},   {"anali", false, "picAnalise"},
    {"histo", false, "picAnalise"},   {"anula", false, "picEliminar"},  {"anter", false, "picAnterior"},
    {"calcu", false, "picCalcular"},  {"cance", false, "picCancelar"},  {"carre", false, "picRefresh"},
    {"clona", false, "picCopiar"},    {"confi", false, "picCalcular"},  {"conti", false, "picOk"},
    {"copia", false, "picCopiar"},    {"criar", false, "picAdicionar"}, {"dimen", false, "picCalcular"},
    {"efect", false, "picOk"},        {"elimi", false, "picEliminar"},  {"execu", false, "picOk"},
    {"expor", false, "picOk"},        {"fecha", false, "picFechar"},    {"fiche", false, "picFicheiro"},
    {"grava", false, "picGravar"},    {"hist", true, "picFicheiro"},    {"integ", false, "picGravar"},
    {"lanca", false, "picGravar"},    {"impor", false, "picImportar"},  {"impri", false, "picImprimir"},
    {"impre", false, "picImprimir"},  {"inver", false, "picInverter"},  {"movim", false, "picPesquisar"},
    {"morad", false, "picCopiar"},    {"ok", false, "picOk"},           {"pesqu", false, "picPesquisar"},
    {"procu", false, "picPesquisar"}, {"proce", false, "picGravar"},    {"proxi", false, "picSeguinte"},
    {"refre", false, "picRefresh"},   {"remov", false, "picEliminar"},  {"repor", false, "picInverter"},
    {"sair", false, "picFechar"},     {"scan", false, "picAdicionar"},  {"segui", false, "picSeguinte"},
    {"selec", false, "picOk"},        {"sim", false, "picOk"},          {"todos", false, "picSelectAll"},
    {"trasf", false, "picOk"},        {"ver", true, "picVer"},          {"volta", false, "picAnterior"},
};

struct ByCaption {
    const char *key;
    int firstCharacters; // 0: the whole key
    const char *picture;
};

const ByCaption byCaption[] = {
    {"cancelar", 0, "picCancelar"},
    {"selec", 5, "picOk"},
    {"todos", 0, "picSelectAll"},
    {"voltar", 0, "picCancelar"},
    {"não", 0, "picCancelar"},
    {"fechar", 0, "picCancelar"},
    {"fecha documento", 0, "picOk"},
    {"ok", 0, "picOk"},
    {"sim", 0, "picOk"},
    {"continuar", 0, "picOk"},
    {"documento em aberto", 0, "picAlterar"},
    {"anula", 5, "picEliminar"},
    {"inverte", 7, "picInverter"},
};

const char *pictureByName(const QString &code)
{
    for (const ByName &row : byName) {
        const QString c = QString::fromLatin1(row.code);
        if (row.beginsWith ? code.left(c.size()) == c : code == c)
            return row.picture;
    }
    return nullptr;
}

const char *pictureByCaption(const QString &key)
{
    for (const ByCaption &row : byCaption) {
        const QString k = QString::fromUtf8(row.key);
        if (row.firstCharacters > 0 ? key.left(row.firstCharacters) == k : key == k)
            return row.picture;
    }
    return nullptr;
}

// Only a graphical control shows a picture: Style 1, or a Style that cannot
// be read as a number. A control without the property has the standard style.
bool isGraphical(const QWidget &control)
{
    const QVariant style = control.property("Style");
    if (!style.isValid())
        return false;
    bool ok = false;
    const int value = style.toInt(&ok);
    return !ok || value == 1;
}

// The caption as the tables compare it: in small letters, without "&".
QString captionKey(const QAbstractButton &button)
{
    const QString caption = button.text();
    if (caption.trimmed().isEmpty())
        return {};
    return Ravo::Tirar_Espacos_str(caption.toLower(), QStringLiteral("&"));
}

} // namespace ravo_button_pictures

Variant Ravo::IconBotao(forms::Form &FormName, bool VerificaPorNomeCTRL, bool VerificaPorCaptionCTRL)
{
    using namespace ravo_button_pictures;
    const forms::MousePointer before = forms::mousePointer();
    forms::setMousePointer(forms::MousePointer::Hourglass);
    // The support form goes and the pointer comes back on every way out.
    struct Restore {
        const Ravo &ravo;
        forms::MousePointer before;
        ~Restore()
        {
            if (ravo.m_figurasBotoes.unload)
                ravo.m_figurasBotoes.unload();
            forms::setMousePointer(forms::MousePointer::Default);
            forms::setMousePointer(before);
        }
    } restore{*this, before};

    const auto give = [this](QAbstractButton &button, const char *picture) {
        poeFigura(button, QString::fromLatin1(picture));
    };
    for (QWidget *control : FormName.controls()) {
        const QString name = control->objectName().toLower();
        if (!name.startsWith(QLatin1String("cmd")) && !name.startsWith(QLatin1String("chk")))
            continue;
        if (!isGraphical(*control))
            continue;
        auto *button = qobject_cast<QAbstractButton *>(control);
        if (!button)
            continue; // no picture to take
        if (VerificaPorNomeCTRL) {
            if (const char *picture = pictureByName(name.mid(3, 5))) {
                give(*button, picture);
                continue;
            }
        }
        if (VerificaPorCaptionCTRL) {
            if (const char *picture = pictureByCaption(captionKey(*button)))
                give(*button, picture);
        }
    }
    return {};
}

void Ravo::poeFigura(QAbstractButton &button, const QString &figura) const
{
    if (!m_figurasBotoes.picture)
        return;
    const QPixmap pixmap = m_figurasBotoes.picture(figura);
    if (!pixmap.isNull())
        button.setIcon(QIcon(pixmap));
}

void Ravo::FigurasDesenhadas(const QList<QPair<QAbstractButton *, QString>> &botoes)
{
    const auto unload = qScopeGuard([this] {
        if (m_figurasBotoes.unload)
            m_figurasBotoes.unload();
    });
    for (const auto &[button, figura] : botoes) {
        if (button)
            poeFigura(*button, figura);
    }
}

} // namespace wd

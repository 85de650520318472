/*
 * Enables, disables or colours a form's controls by family, a family being the controls whose
 * names share a prefix, and adds two drawing helpers. Each of the three family methods pairs its
 * flags with prefixes and gives aplica the action to run on the matching controls. A flag that is
 * off means the family is left as it is, not that the opposite is done to it. The helpers stand
 * apart: one shifts a colour's components, the other draws text into a label's picture.
 */
#include "rules/ravo/ravo.h"

#include "core/ediv/ediv.h"
#include "platform/forms/units.h"

#include <QFont>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QWidget>

#include <algorithm>
#include <functional>

namespace wd {

namespace ravo_control_families {

// The prefix must be in capitals, because daFamilia compares it with the capitalised start of the
// name: "txtNome" gives "TXT". One in small letters would match nothing.
struct Familia {
    const char *prefixo;
    bool ligada;
};

// Whether the control's name begins with the family's prefix (in capitals).
bool daFamilia(const QWidget &w, const char *prefixo)
{
    const QString p = QLatin1String(prefixo);
    return w.objectName().left(p.size()).toUpper() == p;
}

// Every control of the form, in the order they were made.
QList<QWidget *> controlos(QWidget &forme)
{
    return forme.findChildren<QWidget *>();
}

// No prefix in the lists used here begins another, so a control gets the action at most once. A
// new prefix should keep to that.
void aplica(QWidget &forme, std::initializer_list<Familia> familias, const std::function<void(QWidget &, const char *)> &accao)
{
    for (QWidget *w : controlos(forme))
        for (const Familia &f : familias)
            if (f.ligada && daFamilia(*w, f.prefixo))
                accao(*w, f.prefixo);
}

// A background colour through the control's own property when it has one,
// else through its palette.
void corDeFundo(QWidget &w, qint32 cor, const char *prefixo)
{
    // These two families carry the colour in a property spelled "Backcor". Qt property names are
    // case-sensitive, so the spelling matters.
    const bool propria = qstrcmp(prefixo, "EINT") == 0 || qstrcmp(prefixo, "EVAL") == 0;
    const char *propriedade = propria ? "Backcor" : "BackColor";
    // Setting an undeclared property would only create a dynamic one and change nothing on screen,
    // so the class is asked first.
    if (w.metaObject()->indexOfProperty(propriedade) >= 0) {
        w.setProperty(propriedade, cor);
        return;
    }
    if (propria)
        return; // a control without the property is passed over
    const QColor c = forms::colorFromLong(quint32(cor));
    QPalette pal = w.palette();
    // Widgets paint their background from different roles, such as Base for text fields and Button
    // for push buttons, so all three are set.
    for (QPalette::ColorRole role : {QPalette::Base, QPalette::Window, QPalette::Button})
        pal.setColor(role, c);
    w.setPalette(pal);
    w.setAutoFillBackground(true);
}

} // namespace ravo_control_families

// A flag that is true disables its family; none of them enables anything.
Variant Ravo::Enabled_Objectos(QWidget &Forme, bool FechaTXT, bool FechaCMD, bool FechaEVAL, bool FechaEINT,
                               bool FechaEDAT, bool FechaCHK, bool FechaESEL, bool FechaCMB, bool FechaOPT,
                               bool FechaLBL, bool FechaLVW)
{
    using namespace ravo_control_families;
    aplica(Forme,
           {{"CMD", FechaCMD}, {"TXT", FechaTXT}, {"EINT", FechaEINT}, {"EVAL", FechaEVAL}, {"EDAT", FechaEDAT},
            {"CHK", FechaCHK}, {"ESEL", FechaESEL}, {"CMB", FechaCMB}, {"OPT", FechaOPT}, {"LBL", FechaLBL},
            {"LVW", FechaLVW}},
           [](QWidget &w, const char *) { w.setEnabled(false); });
    return {};
}

// The counterpart of Enabled_Objectos: a true flag enables its family. There is no flag for LVW,
// so controls of that family are not enabled again here.
Variant Ravo::Enabled_Objectos_FALSE(QWidget &Forme, bool AbreTXT, bool AbreCMD, bool AbreEVAL, bool AbreEINT,
                                     bool AbreEDAT, bool AbreCHK, bool AbreESEL, bool AbreCMB, bool AbreOPT,
                                     bool AbreLBL)
{
    using namespace ravo_control_families;
    aplica(Forme,
           {{"CMD", AbreCMD}, {"TXT", AbreTXT}, {"EINT", AbreEINT}, {"EVAL", AbreEVAL}, {"EDAT", AbreEDAT},
            {"CHK", AbreCHK}, {"ESEL", AbreESEL}, {"CMB", AbreCMB}, {"OPT", AbreOPT}, {"LBL", AbreLBL}},
           [](QWidget &w, const char *) { w.setEnabled(true); });
    return {};
}

Variant Ravo::Cor_Objectos(QWidget &Forme, qint32 Mcor, bool AplicaTXT, bool AplicaCMD, bool AplicaEVAL,
                           bool AplicaEINT, bool AplicaEDAT, bool AplicaCHK, bool AplicaESEL, bool AplicaCMB,
                           bool AplicaOPT, bool AplicaLBL)
{
    using namespace ravo_control_families;
    aplica(Forme,
           {{"CMD", AplicaCMD}, {"TXT", AplicaTXT}, {"EINT", AplicaEINT}, {"EVAL", AplicaEVAL}, {"EDAT", AplicaEDAT},
            {"CHK", AplicaCHK}, {"ESEL", AplicaESEL}, {"CMB", AplicaCMB}, {"OPT", AplicaOPT}, {"LBL", AplicaLBL}},
           [Mcor](QWidget &w, const char *prefixo) { corDeFundo(w, Mcor, prefixo); });
    return {};
}

// The second argument is added to each component as a plain step, not as a percentage, and may be
// negative. Color C08040 in hexadecimal with -32 gives red 64-32=32, green 128-32=96 and blue
// 192-32=160, which is A06020.
qint32 Ravo::Cor_GetRGB(qint32 Color, qint16 intPercentReduz)
{
    // BBGGRR in hexadecimal; a system colour's eight digits are read by their first six.
    const QString hex = gEDiv().Zerar(QString::number(quint32(Color), 16).toUpper(), 6, QString(), true);
    // The fixed positions need six digits, while pure red (255) is just FF in hexadecimal; hence
    // the width of 6 above. Results are held within 0 to 255 so that one component cannot spill
    // into the next.
    const auto componente = [&](int inicio) {
        return std::clamp(hex.mid(inicio, 2).toInt(nullptr, 16) + intPercentReduz, 0, 255);
    };
    const int vermelho = componente(4);
    const int verde = componente(2);
    const int azul = componente(0);
    return vermelho + 256 * verde + 65536 * azul;
}

// Draws onto the picture the label already has, so texts from successive calls add up. Positions
// are in twips.
Variant Ravo::Print_no_Pricture(QLabel &Picture, qint32 intX, qint32 intY, const QString &strTexto,
                                const QString &strFonte_Nome, const QString &intFonte_Tamanho)
{
    QPixmap imagem = Picture.pixmap();
    // The picture is brought to the label's size first, or text placed beyond its old edge would
    // be lost. The old image is copied unscaled to the top-left corner, and a smaller label cuts
    // it.
    if (imagem.isNull() || imagem.size() != Picture.size()) {
        QPixmap nova(Picture.size());
        nova.fill(Picture.palette().color(QPalette::Window));
        if (!imagem.isNull()) {
            QPainter copia(&nova);
            copia.drawPixmap(0, 0, imagem);
        }
        imagem = nova;
    }
    {
        // The painter has its own block so that it has finished with the pixmap before the label
        // receives it.
        QPainter p(&imagem);
        QFont fonte(strFonte_Nome);
        bool ok = false;
        // A size that is blank, not a number or not above 0 leaves the font at its default size.
        const double tamanho = intFonte_Tamanho.trimmed().toDouble(&ok);
        if (ok && tamanho > 0)
            fonte.setPointSizeF(tamanho);
        p.setFont(fonte);
        p.setPen(Picture.palette().color(QPalette::WindowText));
        // The current point is the text's top-left corner.
        p.drawText(QPoint(forms::twipsToPixels(intX), forms::twipsToPixels(intY) + p.fontMetrics().ascent()), strTexto);
    }
    Picture.setPixmap(imagem);
    return {};
}

} // namespace wd

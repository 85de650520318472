#pragma once

// What the layout printer takes from the resource form of pictures
// (AAA_frm_Suport): the stamp of annulled documents, the picture holder of
// image fields and the barcode control. The form belongs to the program's
// start-up, above the print engine, which puts these here.

#include <QImage>
#include <QSizeF>

#include <functional>

class QLabel;

namespace wd::barcode {
class Barras;
}

namespace wd::printing {

struct FormularioRecursos {
    // picAnulado's picture, and its box on the form in twips.
    std::function<QImage()> picAnulado;
    std::function<QSizeF()> caixaAnulado;
    // imgImagem and Barras of the loaded form.
    std::function<QLabel *()> imgImagem;
    std::function<barcode::Barras *()> Barras;
    std::function<void()> unload;
};

// Puts the form in place; returns what it replaces.
FormularioRecursos defineFormularioRecursos(FormularioRecursos recursos);
// The form in place: its members are empty until one is put there.
const FormularioRecursos &formularioRecursos();

} // namespace wd::printing

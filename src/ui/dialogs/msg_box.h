#pragma once

#include "platform/forms/form.h"

class QLabel;
class QPushButton;

namespace wd {

// The question box: up to three buttons ("&Sim", "&Não" and "&Cancelar" by
// default), modal, without a close box. Returns the number of the button
// pressed: 1, 2, or 0 for "&Cancelar" (which Esc presses when shown); a box
// closed by the window system answers intBotao_Default. The focus starts on
// the button numbered intBotao_Default; a number naming no shown button
// leaves every button without it. An empty caption gives "Confirmação".
// One box serves question after question, sized each time for what it holds.
class frmMsgBox : public forms::Form {
public:
    static constexpr const char *FormName = "frmMsgBox";

    frmMsgBox();

    static int Mensagem_int(const QString &strMensagem, int intBotao_Default = 1,
                            const QString &strCaption_Botao1 = QStringLiteral("&Sim"),
                            const QString &strCaption_Botao2 = QStringLiteral("&Não"),
                            bool blnApareceBotCancelar = true, const QString &strFormCaption = {});

    QString promptText() const override;

private:
    // The box kept between questions, or a box of its own for a question
    // asked while the kept one is up.
    static frmMsgBox &keptBox();
    int ask(const QString &text, int defaultButton, const QString &caption1, const QString &caption2, bool cancel,
            const QString &formCaption);

    // What the box was last laid out and sized for.
    struct Conteudo {
        QString texto, botao1, botao2;
        bool cancelar = false;
        int botaoDefault = -1;
        bool operator==(const Conteudo &) const = default;
    };
    Conteudo m_dispostoPara;

    bool m_asking = false;
    QLabel *m_message = nullptr;
    QPushButton *m_buttons[3] = {}; // by number: 0 cancel, 1, 2
    int m_result = -1;
};

} // namespace wd

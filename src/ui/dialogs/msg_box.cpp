#include "ui/dialogs/msg_box.h"

#include "platform/forms/mouse_pointer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace wd {

frmMsgBox::frmMsgBox() : Form(QString::fromLatin1(FormName))
{
    setFixedDialogStyle();
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint) & ~Qt::WindowCloseButtonHint);
    auto *layout = new QVBoxLayout(this);
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("lblMensagem"));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_message);
    auto *row = new QHBoxLayout;
    layout->addLayout(row);
    const char *names[3] = {"cmdCancelar", "cmdBotao1", "cmdBotao2"};
    for (int number : {1, 2, 0}) {
        auto *button = new QPushButton(this);
        button->setObjectName(QString::fromLatin1(names[number]));
        button->setAutoDefault(true);
        row->addWidget(button);
        m_buttons[number] = button;
        connect(button, &QPushButton::clicked, this, [this, number] {
            m_result = number;
            unload();
        });
    }
    m_buttons[0]->setText(QStringLiteral("&Cancelar"));
}

QString frmMsgBox::promptText() const
{
    return m_message->text();
}

int frmMsgBox::Mensagem_int(const QString &strMensagem, int intBotao_Default, const QString &strCaption_Botao1,
                            const QString &strCaption_Botao2, bool blnApareceBotCancelar,
                            const QString &strFormCaption)
{
    forms::SavedMousePointer arrow(forms::MousePointer::Default);
    frmMsgBox box;
    box.setCaption(strFormCaption.trimmed().isEmpty() ? QStringLiteral("Confirmação") : strFormCaption);
    QString text = strMensagem;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    box.m_message->setText(text);
    box.m_buttons[1]->setText(strCaption_Botao1);
    box.m_buttons[2]->setText(strCaption_Botao2);
    box.m_buttons[0]->setVisible(blnApareceBotCancelar);
    if (blnApareceBotCancelar)
        box.setCancelButton(box.m_buttons[0]);
    const bool defaultShown = intBotao_Default >= 0 && intBotao_Default <= 2
        && (intBotao_Default != 0 || blnApareceBotCancelar);
    for (QPushButton *b : box.m_buttons)
        b->setDefault(false);
    if (defaultShown) {
        box.m_buttons[intBotao_Default]->setDefault(true);
        box.m_buttons[intBotao_Default]->setFocus();
    } else {
        for (QPushButton *b : box.m_buttons)
            b->setFocusPolicy(Qt::NoFocus);
        box.setFocus();
    }
    box.showForm(forms::ShowMode::Modal);
    return box.m_result < 0 ? intBotao_Default : box.m_result;
}

} // namespace wd

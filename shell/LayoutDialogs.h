// The layout's small dialogs without their windows: the text item dialog "绘制文本", the system
// settings "系统设定" (fields checked and stored, the background picture), the colour and font
// pickers, and the settings of the time-series chart the drawing tool reads.
#pragma once

#include <QString>

#include <array>
#include <cstdint>

namespace kova {

// ---- text item dialog ----
namespace init_Text {
extern int draw_type;  // kind of the item confirm makes (1 free text)
extern int draw_ID;    // item the last confirm made (0 none, also after it opened)
// The dialog opens: no item of an earlier confirm is reported.
void Form_Load();
// "确 认": the text printed at the text position and made an item of the node under edit. False
// (the dialog stays open) after the message when the pool or the node is full.
bool confirm(const QString& text);
}  // namespace init_Text

// ---- colour and font pickers ----
namespace color_form {
// The colour dialog on the drawing colour; Cancel keeps it.
void set_Color();
}  // namespace color_form
namespace font_form {
// The font dialog on the text font; Cancel keeps it. A name of nothing or one blank is not taken.
void set_Font();
}  // namespace font_form
namespace icon_form {
// The natural size of a picture file in twips (whole numbers); false for a missing or unreadable
// picture (both 0).
bool get_iconSize(const QString& file, int32_t& width, int32_t& height);
}  // namespace icon_form

// ---- system settings ----
namespace init_Line {
// The texts of the fields (their initial texts when the dialog loads).
struct Fields {
    QString pipeOuter = QStringLiteral("10");      // Text1
    QString pipeInner = QStringLiteral("6");       // Text2
    QString lineStyle = QStringLiteral("实线");    // Combo1
    QString lineWidth = QStringLiteral("1");       // Text3
    int fillStyle = 0;                             // Combo2's position (-1 no entry)
    QString pickRadius;                            // Text4, the pick radius at load
    QString animInterval = QStringLiteral("1");    // Text5
    QString convPrecision = QStringLiteral("0.01");  // Text6
    QString convWidth = QStringLiteral("15");      // Text7
    QString convInner = QStringLiteral("10");      // Text13
    QString trackWidth = QStringLiteral("10");     // Text9
    QString trackInner = QStringLiteral("6");      // Text8
    QString trackSpace = QStringLiteral("150");    // Text12
    QString sheetWidth = QStringLiteral("297");    // Text10, millimetres
    QString sheetHeight = QStringLiteral("420");   // Text11
};
// The line styles of Combo1 in list order (their value is the position) and the fills of Combo2.
const std::array<QString, 7>& line_Styles();
const std::array<QString, 8>& fill_Styles();
// The fields of a freshly loaded dialog.
Fields load_Fields();
// "确 认": checks the fields in order (the first failure shows its message and nothing is
// stored), stores the settings and, without a background picture, the sheet size. True when
// stored (the dialog hides).
bool confirm(const Fields& f);
// The colour buttons: the dialog opens on the setting's colour; Cancel keeps it.
void choose_ConvOuterColor();
void choose_ConvInnerColor();  // also the fill colour of new shapes
void choose_TrackOuterColor();
void choose_TrackInnerColor();
// "设定背景": a picture chosen, loaded, then stored as the background of "Model" and drawn. False
// when nothing changed (cancelled, unreadable picture, full pool).
bool set_Background();
// The dialog closed by its close box: the layout drawn again with the pipes' fluid.
void Form_Unload();
}  // namespace init_Line

void reset_LayoutDialogs();

}  // namespace kova

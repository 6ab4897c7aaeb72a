// The menu bar, the Profesor, five-entry and Ayuda drop-downs: every label,
// box and help text lives in the tables below, one per menu, and the key
// loops walk them.
#include "app/menus.h"

#include <string_view>

#include "alumnos/alumnos.h"
#include "app/about.h"
#include "app/registers.h"
#include "mentores/mentores.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "profesores/profesores.h"
#include "ui/help_box.h"
#include "ui/widgets.h"

namespace app {

namespace {

namespace keys = platform::keys;

// One entry: its label's top left corner, the box its highlight fills and
// the help text shown while it is highlighted.
struct MenuEntry {
  std::string_view label;
  int labelX, labelY;
  int x1, y1, x2, y2;
  ui::HelpTopic help;
};

// How a menu paints its entries.
struct MenuLook {
  int labelColour;  // of an entry that is not highlighted
  int fontSize;     // of the small font
};

constexpr ui::HelpTopic oneLine(int x, std::string_view text, bool largeFont) {
  return {{{x, text}, {0, ""}}, 1, largeFont};
}
constexpr ui::HelpTopic twoLines(int x1, std::string_view text1, int x2, std::string_view text2,
                                 bool largeFont) {
  return {{{x1, text1}, {x2, text2}}, 2, largeFont};
}

constexpr int kBarLabelY = 55;
constexpr int kProfesorFirstLabelX = 35;  // before its first highlight moves it to 40

constexpr MenuEntry kBarEntries[] = {
    {"Profesor", 40, kBarLabelY, 18, 54, 120, 76,
     oneLine(85, "Permite escoger entre tutor o asesor", true)},
    {"Alumno", 175, kBarLabelY, 150, 54, 240, 76,
     twoLines(55, "Despliega un submenu con opciones para manipular ", 25,
              "registros de los alumnos que estan dados de alta en ORVI", true)},
    {"Mentor", 315, kBarLabelY, 290, 54, 380, 76,
     twoLines(55, "Despliega un submenu con opciones para manipular ", 45,
              "registros de los alumnos que seran mentores en ORVI", true)},
    {"Ayuda", 450, kBarLabelY, 428, 54, 516, 76,
     twoLines(25, "Despliega un submenu con la opcion Acerca de que permite ", 55,
              "observar cierta informacion acerca del programa", true)},
    {"Salir", 565, kBarLabelY, 538, 54, 629, 76,
     oneLine(30, "Permite salir del programa modificando el archivo mestro", true)},
};
constexpr int kBarCount = 5;
constexpr int kBarProfesor = 1, kBarAlumno = 2, kBarMentor = 3, kBarAyuda = 4, kBarSalir = 5;
constexpr MenuLook kBarLook = {gfx::kBlue, 5};

constexpr MenuEntry kProfesorEntries[] = {
    {"TUTORES", 35, 100, 20, 95, 118, 120,
     twoLines(55, "Despliega un submenu con opciones para manipular ", 25,
              "registros de los profesores que apoyan a ORVI como tutores", true)},
    {"ASESORES", 35, 130, 20, 125, 118, 150,
     twoLines(55, "Despliega un submenu con opciones para manipular ", 15,
              "registros de los profesores que apoyan a ORVI como asesores", true)},
};
constexpr int kProfesorCount = 2;
constexpr MenuLook kProfesorLook = {gfx::kBlue, 5};

// Relative to the drop-down's top left corner.
constexpr MenuEntry kRegisterEntries[] = {
    {"ALTAS", 15, 15, 3, 8, 137, 30,
     oneLine(60, "Permite ingresar un nuevo registro al archivo", false)},
    {"BAJAS", 15, 40, 3, 30, 137, 55,
     twoLines(80, "Muestra un registro que este dado de alta ", 110,
              "y permite borrarlo del archivo", false)},
    {"MODIFICACIONES", 15, 65, 3, 55, 137, 80,
     twoLines(80, " Muestra un registro que este dado de alta ", 110,
              "y permite hacerle modificaciones", false)},
    {"CONSULTAS", 15, 90, 3, 80, 137, 105,
     twoLines(80, "Muestra un registro que este dado de alta ", 120, "exclusivamente para consulta",
              false)},
    {"LISTADO", 15, 115, 3, 105, 137, 130,
     twoLines(45, "Muestra todo los registros que esten en el archivo ", 20,
              "y permite realizar una impresion de los registros mostrados", false)},
};
constexpr int kRegisterCount = 5;
constexpr MenuLook kRegisterLook = {gfx::kWhite, 4};
constexpr int kRegisterMenuSize = 140;

// Where each register's five-entry drop-down opens, by register number.
struct Place {
  int16_t x, y;
};
constexpr Place kRegisterPlaces[] = {{0, 0}, {121, 95}, {121, 123}, {149, 82}, {290, 82}};

constexpr MenuEntry kAyudaEntry = {
    "ACERCA DE", 440,
    100,         430,
    90,          518,
    115,         oneLine(45, "Informacion del dise\xA4o y programacion del software", true)};

// The operations of the five-entry drop-down, by register and entry.
using Operation = void (*)(Registers&);
constexpr Operation kOperations[4][5] = {
    {
        // tutores
        [](Registers& r) { profesores::altasTutor(r.tutores, r.asesores); },
        [](Registers& r) { profesores::bajasTutor(r.tutores); },
        [](Registers& r) { profesores::modificacionesTutor(r.tutores); },
        [](Registers& r) { profesores::consultasTutor(r.tutores); },
        [](Registers& r) { profesores::listadoTutores(r.tutorFile, r.tutores); },
    },
    {
        // asesores
        [](Registers& r) { profesores::altasAsesor(r.asesores, r.tutores); },
        [](Registers& r) { profesores::bajasAsesor(r.asesores); },
        [](Registers& r) { profesores::modificacionesAsesor(r.asesores); },
        [](Registers& r) { profesores::consultasAsesor(r.asesores); },
        [](Registers& r) { profesores::listadoAsesores(r.asesorFile, r.asesores); },
    },
    {
        // alumnos
        [](Registers& r) { alumnos::altasAlumno(r.alumnos); },
        [](Registers& r) { alumnos::bajasAlumno(r.alumnos); },
        [](Registers& r) { alumnos::modificacionesAlumno(r.alumnos); },
        [](Registers& r) { alumnos::consultasAlumno(r.alumnos); },
        [](Registers& r) { alumnos::listadoAlumnos(r.alumnoFile, r.alumnos); },
    },
    {
        // mentores
        [](Registers& r) { mentores::altasMentor(r.mentores); },
        [](Registers& r) { mentores::bajasMentor(r.mentores); },
        [](Registers& r) { mentores::modificacionesMentor(r.mentores); },
        [](Registers& r) { mentores::consultasMentor(r.mentores); },
        [](Registers& r) { mentores::listadoMentores(r.mentorFile, r.mentores); },
    },
};

// F1's help on each operation's screen, by its entry: ALTAS, BAJAS,
// MODIFICACIONES, CONSULTAS, LISTADO.
constexpr const ui::office::HelpText* kOperationHelp[] = {
    &ui::office::kHelpForm, &ui::office::kHelpLookUp, &ui::office::kHelpForm,
    &ui::office::kHelpLookUp, &ui::office::kHelpListing};

void runOperation(uint8_t reg, int entry) {
  if (reg < kRegTutores || reg > kRegMentores) return;
  ui::HelpScope help(kOperationHelp[entry - 1]);
  Operation op = kOperations[reg - 1][entry - 1];
  if (op != nullptr) op(registers());
}

// Not highlighted: light grey under the label in the menu's colour;
// highlighted: blue under a white label.
void paintEntry(const MenuEntry& e, const MenuLook& look, int dx, int dy, bool highlighted) {
  gfx::setfillstyle(gfx::kSolidFill, highlighted ? gfx::kBlue : gfx::kLightGrey);
  gfx::bar(e.x1 + dx, e.y1 + dy, e.x2 + dx, e.y2 + dy);
  gfx::setcolor(highlighted ? gfx::kWhite : look.labelColour);
  gfx::settextstyle(gfx::kSmallFont, 0, look.fontSize);
  gfx::outtextxy(e.labelX + dx, e.labelY + dy, e.label);
}

// One pass of a menu's loop: the help text of the highlighted entry, then
// the entry left and the entry reached.
void paintMenu(const MenuEntry* entries, const MenuLook& look, int dx, int dy, int previous,
               int current) {
  ui::showHelpLine(entries[current - 1].help);
  if (previous != 0) paintEntry(entries[previous - 1], look, dx, dy, false);
  paintEntry(entries[current - 1], look, dx, dy, true);
}

// Moves the highlight on backKey / forwardKey, wrapping at both ends. The
// menus compare the character alone, so the capitals with the same codes
// move it too.
void moveHighlight(uint8_t key, uint8_t backKey, uint8_t forwardKey, int count, int& previous,
                   int& current) {
  if (key == backKey) {
    previous = current;
    current = current == 1 ? count : current - 1;
  } else if (key == forwardKey) {
    previous = current;
    current = current == count ? 1 : current + 1;
  }
}

// A bar entry turned into a raised tab while its drop-down is open.
void drawTab(const MenuEntry& e) {
  gfx::settextstyle(gfx::kSmallFont, 0, 5);
  ui::drawPanel(e.x1, e.y1, e.x2, e.y2, false);
  gfx::setfillstyle(gfx::kSolidFill, gfx::kBlue);
  gfx::bar(e.x1 + 1, e.y1 + 1, e.x2 - 1, e.y2 - 1);
  gfx::setcolor(gfx::kWhite);
  gfx::outtextxy(e.labelX, e.labelY, e.label);
}

bool closes(uint8_t key) {
  return key == keys::kEnter || key == keys::kEsc;
}

}  // namespace

void mainMenu() {
  ui::clearWorkArea();
  int previous = 0;
  int current = 1;
  gfx::setbkcolor(gfx::kLightGrey);
  ui::drawPanel(5, 50, 635, 80, true);
  gfx::settextstyle(gfx::kSmallFont, 0, 5);
  gfx::setcolor(gfx::kBlue);
  for (int i = 0; i < kBarCount; ++i) {
    const MenuEntry& e = kBarEntries[i];
    gfx::outtextxy(i + 1 == kBarProfesor ? kProfesorFirstLabelX : e.labelX, e.labelY, e.label);
  }

  ui::HelpScope help(&ui::office::kHelpMenuBar);
  uint8_t key = 0;
  do {
    ui::clearWorkArea();
    ui::drawKeyHints(true, true, true, false);
    gfx::settextstyle(gfx::kSmallFont, 0, 5);
    do {
      paintMenu(kBarEntries, kBarLook, 0, 0, previous, current);
      key = platform::readKey();
      moveHighlight(key, keys::kLeft, keys::kRight, kBarCount, previous, current);
    } while (!closes(key));

    if (key == keys::kEnter) {
      ui::drawKeyHints(true, true, false, true);
      uint8_t dropDownKey = 0;  // never the bar's key: a closed drop-down leaves the bar open
      switch (current) {
        case kBarProfesor:
          profesorMenu();
          break;
        case kBarAlumno:
          drawTab(kBarEntries[kBarAlumno - 1]);
          registerMenu(kRegisterPlaces[kRegAlumnos].x, kRegisterPlaces[kRegAlumnos].y, kRegAlumnos,
                       dropDownKey);
          break;
        case kBarMentor:
          drawTab(kBarEntries[kBarMentor - 1]);
          registerMenu(kRegisterPlaces[kRegMentores].x, kRegisterPlaces[kRegMentores].y,
                       kRegMentores, dropDownKey);
          break;
        case kBarAyuda:
          ayudaMenu(dropDownKey);
          break;
        default:  // Salir
          break;
      }
    }
  } while (!(key == keys::kEsc || (key == keys::kEnter && current == kBarSalir)));
}

void profesorMenu() {
  int previous = 0;
  int current = 1;
  ui::drawPanel(18, 54, 120, 76, false);
  gfx::setfillstyle(gfx::kSolidFill, gfx::kBlue);
  gfx::bar(18, 55, 120, 75);
  gfx::setcolor(gfx::kWhite);
  gfx::settextstyle(gfx::kSmallFont, 0, 5);
  gfx::outtextxy(kBarEntries[kBarProfesor - 1].labelX, kBarLabelY, "Profesor");
  ui::HelpScope help(&ui::office::kHelpDropDown);

  ui::drawPanel(18, 82, 120, 160, false);
  gfx::setcolor(kProfesorLook.labelColour);
  for (const MenuEntry& e : kProfesorEntries) gfx::outtextxy(e.labelX, e.labelY, e.label);

  uint8_t key = 0;
  do {
    paintMenu(kProfesorEntries, kProfesorLook, 0, 0, previous, current);
    key = platform::readKey();
    moveHighlight(key, keys::kUp, keys::kDown, kProfesorCount, previous, current);
    if (key == keys::kEnter) {
      // The five-entry drop-down's closing key closes this one too.
      uint8_t reg = current == 1 ? kRegTutores : kRegAsesores;
      registerMenu(kRegisterPlaces[reg].x, kRegisterPlaces[reg].y, reg, key);
    }
  } while (!closes(key));

  // The tab goes; the drop-down goes with the bar's next clearing.
  gfx::setfillstyle(gfx::kSolidFill, gfx::kLightGrey);
  gfx::bar(17, 53, 121, 77);
}

void registerMenu(int16_t x, int16_t y, uint8_t reg, uint8_t& key) {
  gfx::settextstyle(gfx::kSmallFont, 0, kRegisterLook.fontSize);
  ui::drawPanel(x, y, x + kRegisterMenuSize, y + kRegisterMenuSize, false);
  gfx::setcolor(gfx::kWhite);
  for (const MenuEntry& e : kRegisterEntries) gfx::outtextxy(x + e.labelX, y + e.labelY, e.label);
  ui::HelpScope help(&ui::office::kHelpDropDown);

  int previous = 0;
  int current = 1;
  do {
    gfx::setfillstyle(gfx::kSolidFill, gfx::kLightGrey);
    paintMenu(kRegisterEntries, kRegisterLook, x, y, previous, current);
    key = platform::readKey();
    moveHighlight(key, keys::kUp, keys::kDown, kRegisterCount, previous, current);
    if (key == keys::kEnter) runOperation(reg, current);
  } while (!closes(key));
}

void ayudaMenu(uint8_t& key) {
  drawTab(kBarEntries[kBarAyuda - 1]);
  ui::drawKeyHints(true, true, false, false);
  ui::showHelpLine(kAyudaEntry.help);
  ui::drawPanel(428, 82, 520, 130, false);
  gfx::setcolor(gfx::kWhite);
  gfx::settextstyle(gfx::kSmallFont, 0, 4);
  gfx::outtextxy(kAyudaEntry.labelX, kAyudaEntry.labelY, kAyudaEntry.label);

  // The single entry stays highlighted; keys other than Enter and Esc
  // change nothing.
  ui::HelpScope help(&ui::office::kHelpDropDown);
  do {
    paintEntry(kAyudaEntry, kRegisterLook, 0, 0, true);
    key = platform::readKey();
  } while (!closes(key));

  if (key == keys::kEnter) showAbout();
}

}  // namespace app

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/base/error.h"
#include "platform/forms/fixed_properties.h"
#include "platform/forms/handler_table.h"
#include "platform/forms/layout.h"
#include "platform/forms/layout_reader.h"

namespace {

// A reading of the node for one look at a property.
LayoutReader Read(const LayoutNode& node) { return LayoutReader(node); }

LayoutNode LoadLayoutFile(const std::string& name) {
  std::ifstream file(std::string(FOTOSCATTO_SOURCE_DIR) + "/resources/layouts/" + name, std::ios::binary);
  EXPECT_TRUE(file) << name;
  return ParseLayout(std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>()));
}

struct ControlRow {
  const char* name;
  const char* className;
  int left, top, width, height;
  const char* caption;
  int tabOrder;
  const char* onClick;
};

// The form's components, in order, against a table of bounds, captions, tab order and handlers.
template <std::size_t N>
void ExpectControls(const LayoutNode& root, const ControlRow (&controls)[N]) {
  ASSERT_EQ(root.children.size(), N);
  for (std::size_t i = 0; i < N; ++i) {
    const ControlRow& c = controls[i];
    const LayoutNode& node = root.children[i];
    EXPECT_EQ(node.name, c.name);
    EXPECT_EQ(node.className, c.className) << c.name;
    EXPECT_EQ(Read(node).Integer("Left", -1), c.left) << c.name;
    EXPECT_EQ(Read(node).Integer("Top", -1), c.top) << c.name;
    EXPECT_EQ(Read(node).Integer("Width", -1), c.width) << c.name;
    EXPECT_EQ(Read(node).Integer("Height", -1), c.height) << c.name;
    EXPECT_EQ(Read(node).Text("Caption", ""), c.caption) << c.name;
    EXPECT_EQ(Read(node).Integer("TabOrder", -1), c.tabOrder) << c.name;
    EXPECT_EQ(Read(node).Word("OnClick", ""), c.onClick) << c.name;
  }
}

TEST(ParseLayout, ReadsPropertiesComponentsAndValueKinds) {
  const LayoutNode root = ParseLayout(
      "# a comment\n"
      "form F TF {\n"
      "  Caption: \"Say \\\"hi\\\" \\\\ \\xE8\"\n"
      "  Left: -12\n"
      "  Flag: True\n"
      "  Items: [\"a\", \"b\" , \"c\"]\n"
      "  B TButton {  # trailing comment\n"
      "    Width: 75\n"
      "    Inner TMenuItem {\n"
      "      Caption: \"-\"\n"
      "    }\n"
      "  }\n"
      "}\n");
  EXPECT_EQ(root.name, "F");
  EXPECT_EQ(root.className, "TF");
  EXPECT_EQ(Read(root).Text("Caption", ""), "Say \"hi\" \\ \xE8");
  EXPECT_EQ(Read(root).Integer("Left", 0), -12);
  EXPECT_TRUE(Read(root).Flag("Flag", false));
  EXPECT_EQ(Read(root).Strings("Items"), (std::vector<std::string>{"a", "b", "c"}));
  ASSERT_EQ(root.children.size(), 1u);
  EXPECT_EQ(Read(root.children[0]).Integer("Width", 0), 75);
  ASSERT_NE(root.Child("Inner"), nullptr);
  EXPECT_EQ(Read(*root.Child("Inner")).Text("Caption", ""), "-");
  EXPECT_EQ(Read(root).Integer("Missing", 7), 7);
}

TEST(ParseLayout, RejectsMalformedTextWithTheLine) {
  const char* bad[] = {
      "",
      "form F {\n}\n",                   // no class
      "form F TF {\n  Caption: \"x\n}\n",  // unterminated string
      "form F TF {\n  Left: 1 2\n}\n",     // two values
      "form F TF {\n",                     // no closing brace
      "form F TF {\n}\nextra",
      "form F TF {\n  Items: [\"a\" \"b\"]\n}\n",
      "form F TF {\n  Caption: \"\\q\"\n}\n",
  };
  for (const char* text : bad) {
    EXPECT_THROW(ParseLayout(text), PlatformError) << text;
  }
  try {
    ParseLayout("form F TF {\n  Left: 1\n  Top: 1 2\n}\n");
  } catch (const PlatformError& e) {
    EXPECT_NE(std::string(e.what()).find("line 3"), std::string::npos) << e.what();
  }
}

TEST(FormLayouts, MainFormMenuHasTheEntriesInOrderWithTheDefaultFirst) {
  const LayoutNode root = LoadLayoutFile("MainForm.layout");
  EXPECT_EQ(root.className, "TMainForm");
  EXPECT_EQ(Read(root).Word("BorderStyle", ""), "bsToolWindow");
  const LayoutNode* popup = root.Child("Popup");
  ASSERT_NE(popup, nullptr);
  EXPECT_FALSE(Read(*popup).Flag("AutoPopup", true));
  const char* names[] = {"mnFotoscatto", "mnStampante", "mnOpzioni", "N1", "mnAbout"};
  const char* captions[] = {"&Fotoscatto", "&Imposta stampante", "&Opzioni", "-", "&About"};
  ASSERT_EQ(popup->children.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    const LayoutNode& item = popup->children[i];
    EXPECT_EQ(item.name, names[i]);
    EXPECT_EQ(Read(item).Text("Caption", ""), captions[i]);
    EXPECT_EQ(Read(item).Flag("Default", false), i == 0) << names[i];
    EXPECT_EQ(Read(item).Word("OnClick", ""), i == 3 ? "" : "CommonMenuClick") << names[i];
  }
  const LayoutNode* setup = root.Child("PrinterSetupDialog");
  ASSERT_NE(setup, nullptr);
  EXPECT_EQ(setup->className, "TPrinterSetupDialog");
  EXPECT_TRUE(setup->properties.empty()) << "the component's default settings";
  const LayoutNode* save = root.Child("SavePictureDialog1");
  ASSERT_NE(save, nullptr);
  EXPECT_EQ(Read(*save).Text("DefaultExt", ""), "bmp");
  EXPECT_EQ(Read(*save).Text("Filter", ""), "Bitmaps (*.bmp)|*.bmp");
  EXPECT_EQ(Read(*save).Text("InitialDir", ""), "c:\\windows\\desktop");
  EXPECT_TRUE(Read(*save).Flag("OverwritePrompt", false)) << "replacing the last picture is asked first";
}

TEST(FormLayouts, ChooserMatchesItsTable) {
  const LayoutNode root = LoadLayoutFile("FrScegli.layout");
  EXPECT_EQ(root.className, "TFrScegli");
  EXPECT_EQ(Read(root).Text("Caption", ""), "Fotoscatto");
  EXPECT_EQ(Read(root).Word("BorderStyle", ""), "bsDialog");
  EXPECT_EQ(Read(root).Word("FormStyle", ""), "fsStayOnTop");
  EXPECT_EQ(Read(root).Word("Position", ""), "poScreenCenter");
  EXPECT_EQ(Read(root).Integer("ClientWidth", 0), 397);
  EXPECT_EQ(Read(root).Integer("ClientHeight", 0), 99);
  EXPECT_EQ(Read(root).Text("FontName", ""), "MS Sans Serif");
  EXPECT_EQ(Read(root).Integer("FontHeight", 0), -11);
  const ControlRow controls[] = {
      {"Bevel1", "TBevel", 4, 54, 389, 9, "", -1, ""},
      {"Button1", "TButton", 4, 69, 85, 25, "&Stampante", 0, "Button1Click"},
      {"Button2", "TButton", 105, 69, 85, 25, "&File", 1, "Button2Click"},
      {"Button3", "TButton", 206, 69, 85, 25, "&Appunti", 2, "Button3Click"},
      {"Button4", "TButton", 308, 69, 85, 25, "Annulla", 3, "Button4Click"},
      {"Label1", "TLabel", 4, 4, 389, 51, "", -1, ""},
  };
  ExpectControls(root, controls);
  EXPECT_TRUE(Read(*root.Child("Button1")).Flag("Default", false));
  EXPECT_TRUE(Read(*root.Child("Button4")).Flag("Cancel", false));
  EXPECT_TRUE(Read(*root.Child("Label1")).Flag("WordWrap", false));
  EXPECT_EQ(Read(*root.Child("Label1")).Integer("FontHeight", 0), -13);
  EXPECT_EQ(Read(*root.Child("Bevel1")).Word("Shape", ""), "bsBottomLine");
}

TEST(FormLayouts, OptionsDialogMatchesItsTable) {
  const LayoutNode root = LoadLayoutFile("frOpzioni.layout");
  EXPECT_EQ(root.className, "TfrOpzioni");
  EXPECT_EQ(Read(root).Text("Caption", ""), "Opzioni Fotoscatto");
  EXPECT_EQ(Read(root).Word("BorderStyle", ""), "bsToolWindow");
  EXPECT_EQ(Read(root).Word("FormStyle", "fsNormal"), "fsNormal");
  EXPECT_EQ(Read(root).Word("Position", ""), "poScreenCenter");
  EXPECT_EQ(Read(root).Integer("ClientWidth", 0), 293);
  EXPECT_EQ(Read(root).Integer("ClientHeight", 0), 106);
  EXPECT_EQ(Read(root).Word("OnShow", ""), "FormShow");
  EXPECT_EQ(Read(root).Word("OnCreate", ""), "");
  const ControlRow controls[] = {
      {"RadioGroup1", "TRadioGroup", 4, 8, 201, 93, " Azione: ", 0, ""},
      {"Button1", "TButton", 214, 12, 75, 25, "OK", 1, "Button1Click"},
      {"Button2", "TButton", 214, 44, 75, 25, "Annulla", 2, "Button2Click"},
      {"Button3", "TButton", 214, 76, 75, 25, "&Disattiva", 3, "Button3Click"},
  };
  ExpectControls(root, controls);
  EXPECT_EQ(Read(*root.Child("RadioGroup1")).Strings("Items"),
            (std::vector<std::string>{"Copia su &stampante", "Salva come &file", "Copia negli &appunti",
                                      "&Chiede ogni volta"}));
  EXPECT_TRUE(Read(*root.Child("Button1")).Flag("Default", false));
  EXPECT_TRUE(Read(*root.Child("Button2")).Flag("Cancel", false));
}

TEST(FormLayouts, FlashNoticeMatchesItsTable) {
  const LayoutNode root = LoadLayoutFile("FlashForm.layout");
  EXPECT_EQ(root.className, "TFlashForm");
  EXPECT_EQ(Read(root).Word("BorderStyle", ""), "bsNone");
  EXPECT_EQ(Read(root).Word("FormStyle", ""), "fsStayOnTop");
  EXPECT_EQ(Read(root).Integer("ClientWidth", 0), 129);
  EXPECT_EQ(Read(root).Integer("ClientHeight", 0), 63);
  EXPECT_EQ(Read(root).Word("OnCreate", ""), "FormCreate");
  EXPECT_EQ(Read(root).Word("OnClose", ""), "FormClose");
  EXPECT_EQ(Read(root).Word("OnDestroy", ""), "FormDestroy");
  const LayoutNode* image = root.Child("Animazione");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->className, "TImage");
  EXPECT_EQ(Read(*image).Integer("Width", 0), 129);
  EXPECT_EQ(Read(*image).Integer("Height", 0), 63);
  EXPECT_TRUE(Read(*image).Flag("AutoSize", false));
  EXPECT_EQ(Read(*image).Word("PictureResource", ""), "FLASHGIF");
  const LayoutNode* timer = root.Child("Timer1");
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(Read(*timer).Integer("Interval", 0), 500);
  EXPECT_EQ(Read(*timer).Word("OnTimer", ""), "Timer1Timer");
}

TEST(FormLayouts, AboutBoxMatchesItsTables) {
  const LayoutNode root = LoadLayoutFile("AboutForm.layout");
  EXPECT_EQ(root.name, "AboutForm");
  EXPECT_EQ(root.className, "TAboutForm");
  EXPECT_EQ(Read(root).Word("BorderStyle", ""), "bsNone");
  EXPECT_TRUE(Read(root).Words("BorderIcons").empty());
  ASSERT_NE(root.Find("BorderIcons"), nullptr);
  EXPECT_EQ(Read(root).Integer("BorderWidth", 0), 1);
  EXPECT_EQ(Read(root).Word("Color", ""), "clNavy");
  EXPECT_TRUE(Read(root).Flag("AutoSize", false));
  EXPECT_EQ(Read(root).Integer("ClientWidth", 0), 750);
  EXPECT_EQ(Read(root).Integer("ClientHeight", 0), 550);
  EXPECT_TRUE(Read(root).Flag("KeyPreview", false));
  EXPECT_EQ(Read(root).Word("Position", "poDesigned"), "poDesigned");
  EXPECT_EQ(Read(root).Word("FormStyle", "fsNormal"), "fsNormal");
  EXPECT_EQ(Read(root).Integer("Left", 0), 197);
  EXPECT_EQ(Read(root).Integer("Top", 0), 112);
  EXPECT_EQ(Read(root).Word("OnCreate", ""), "FormCreate");
  EXPECT_EQ(Read(root).Word("OnKeyDown", ""), "FormKeyDown");

  ASSERT_EQ(root.children.size(), 1u) << "the notebook holds everything";
  const LayoutNode& notebook = root.children[0];
  EXPECT_EQ(notebook.name, "Notebook1");
  EXPECT_EQ(notebook.className, "TNotebook");
  EXPECT_EQ(Read(notebook).Integer("Left", -1), 0);
  EXPECT_EQ(Read(notebook).Integer("Top", -1), 0);
  EXPECT_EQ(Read(notebook).Integer("Width", -1), 750);
  EXPECT_EQ(Read(notebook).Integer("Height", -1), 550);
  EXPECT_EQ(Read(notebook).Integer("TabOrder", -1), 0);
  ASSERT_EQ(notebook.children.size(), 2u);

  struct Page {
    const char* name;
    const char* picture;
    const char* resource;
    ControlRow areas[3];
    const char* hints[3];
  } pages[] = {
      {"Italiano",
       "ImgItaliano",
       "ABOUTITALIANO",
       {{"lnkEnglish", "TDHyperArea", 43, 129, 44, 30, "", -1, "lnkEnglishClick"},
        {"lnkURLGrandeIT", "TDHyperArea", 666, 7, 80, 537, "", -1, "lnkURLClick"},
        {"lnkURLPiccoloIT", "TDHyperArea", 557, 462, 91, 16, "", -1, "lnkURLClick"}},
       {"Click here to read this page in english", "Clicca qui per visitare il nostro sito",
        "Clicca qui per visitare il nostro sito"}},
      {"English",
       "ImgEnglish",
       "ABOUTENGLISH",
       {{"lnkItaliano", "TDHyperArea", 43, 90, 44, 30, "", -1, "lnkItalianoClick"},
        {"lnkURLPiccoloEN", "TDHyperArea", 539, 496, 91, 16, "", -1, "lnkURLClick"},
        {"lnkURLGrandeEN", "TDHyperArea", 666, 7, 80, 537, "", -1, "lnkURLClick"}},
       {"Clicca qui per leggere questa pagina in italiano", "Click here to visit our site",
        "Click here to visit our site"}},
  };
  for (int p = 0; p < 2; ++p) {
    const LayoutNode& page = notebook.children[p];
    const Page& expected = pages[p];
    EXPECT_EQ(page.className, "TPage");
    EXPECT_EQ(Read(page).Text("Caption", ""), expected.name) << "page " << p << " by its name";
    ASSERT_EQ(page.children.size(), 4u) << expected.name;
    const LayoutNode& image = page.children[0];
    EXPECT_EQ(image.name, expected.picture) << "the picture comes first, under the areas";
    EXPECT_EQ(image.className, "TImage");
    EXPECT_EQ(Read(image).Integer("Left", -1), 0);
    EXPECT_EQ(Read(image).Integer("Top", -1), 0);
    EXPECT_EQ(Read(image).Integer("Width", -1), 750);
    EXPECT_EQ(Read(image).Integer("Height", -1), 550);
    EXPECT_EQ(Read(image).Word("Align", ""), "alClient");
    EXPECT_TRUE(Read(image).Flag("AutoSize", false));
    EXPECT_EQ(Read(image).Word("OnMouseDown", ""), "ImageMouseDown");
    EXPECT_EQ(Read(image).Word("PictureResource", ""), expected.resource);
    EXPECT_EQ(Read(image).Word("PictureFormat", ""), "JPEG");
    for (int a = 0; a < 3; ++a) {
      const LayoutNode& area = page.children[a + 1];
      const ControlRow& row = expected.areas[a];
      EXPECT_EQ(area.name, row.name);
      EXPECT_EQ(area.className, row.className) << row.name;
      EXPECT_EQ(Read(area).Integer("Left", -1), row.left) << row.name;
      EXPECT_EQ(Read(area).Integer("Top", -1), row.top) << row.name;
      EXPECT_EQ(Read(area).Integer("Width", -1), row.width) << row.name;
      EXPECT_EQ(Read(area).Integer("Height", -1), row.height) << row.name;
      EXPECT_EQ(Read(area).Word("OnClick", ""), row.onClick) << row.name;
      EXPECT_EQ(Read(area).Text("Hint", ""), expected.hints[a]) << row.name;
      EXPECT_TRUE(Read(area).Flag("ShowHint", false)) << row.name;
      EXPECT_EQ(area.Find("Cursor"), nullptr) << row.name << ": the hand cursor is the default, never stored";
      EXPECT_EQ(area.Find("Version"), nullptr) << row.name;
    }
  }
}

TEST(ParseLayout, KeepsTheLineOfEveryPropertyAndComponent) {
  const LayoutNode root = ParseLayout("form F TF {\n  Left: 1\n\n  B TButton {\n    Top: 2\n  }\n}\n");
  EXPECT_EQ(root.line, 1);
  EXPECT_EQ(root.properties.at(0).second.line, 2);
  EXPECT_EQ(root.children.at(0).line, 4);
  EXPECT_EQ(root.children.at(0).properties.at(0).second.line, 5);
  EXPECT_EQ(LayoutErrorText("", 7, "what"), "Invalid form layout (line 7): what");
  EXPECT_EQ(LayoutErrorText("FrScegli", 7, "what"), "Invalid form layout FrScegli (line 7): what");
}

// The error a read of the one-property node "form L TL {\n  C TC {\n    P: value\n  }\n}" gives.
std::string ReadError(const std::string& value, const std::function<void(LayoutReader&)>& read) {
  const LayoutNode root = ParseLayout("form L TL {\n  C TC {\n    P: " + value + "\n  }\n}\n", "L");
  try {
    LayoutReader reader(root.children.at(0));
    read(reader);
    reader.CheckAllRead();
  } catch (const PlatformError& e) {
    return e.what();
  }
  return "";
}

// A platform whose accessors fall back to a default for what they cannot use
// leaves a form quietly other than its layout says.
TEST(LayoutNode, AValueOfAnotherKindOrAFlagThatIsNotTrueOrFalseFailsNamingLayoutComponentAndProperty) {
  using Read = std::function<void(LayoutReader&)>;
  const Read integer = [](LayoutReader& n) { n.Integer("P", 0); };
  const Read text = [](LayoutReader& n) { n.Text("P", ""); };
  const Read word = [](LayoutReader& n) { n.Word("P", ""); };
  const Read flag = [](LayoutReader& n) { n.Flag("P", false); };
  const Read choice = [](LayoutReader& n) { n.Choice("P", {"alTop", "alClient"}, 0); };
  const Read strings = [](LayoutReader& n) { n.Strings("P"); };
  const Read words = [](LayoutReader& n) { n.Words("P"); };
  const std::string at = "Invalid form layout L (line 3): C: ";
  struct Case {
    const char* value;
    Read read;
    std::string error;  // empty: taken
  } cases[] = {
      {"397", integer, ""},
      {"\"397\"", integer, at + "P must be a number, not \"397\""},
      {"bsDialog", integer, at + "P must be a number, not bsDialog"},
      {"\"x\"", text, ""},
      {"x", text, at + "P must be a text in quotes, not x"},
      {"[\"x\"]", text, at + "P must be a text in quotes, not [\"x\"]"},
      {"Button1Click", word, ""},
      {"\"Button1Click\"", word, at + "P must be a name, not \"Button1Click\""},
      {"True", flag, ""},
      {"False", flag, ""},
      {"Ture", flag, at + "P must be True or False, not Ture"},
      {"true", flag, at + "P must be True or False, not true"},
      {"1", flag, at + "P must be True or False, not 1"},
      {"\"True\"", flag, at + "P must be True or False, not \"True\""},
      {"alClient", choice, ""},
      {"alCentre", choice, at + "P must be one of alTop, alClient, not alCentre"},
      {"[\"a\", \"b\"]", strings, ""},
      {"[\"a\", b]", strings, at + "P must be a list of texts in quotes, not [\"a\", b]"},
      {"[akLeft, akTop]", words, ""},
      {"[akLeft, 1]", words, at + "P must be a list of names, not [akLeft, 1]"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadError(c.value, c.read), c.error) << c.value;
  }
}

// A property that nothing asks for would otherwise be dropped without a word:
// Defualt: True loads as a button that is not the default one, and of a property
// set twice only the first counts.
TEST(LayoutNode, APropertyNoAccessorTookFailsAtItsLine) {
  const LayoutNode root = ParseLayout("form L TL {\n  B TButton {\n    Left: 4\n    Defualt: True\n  }\n}\n", "L");
  LayoutReader button(root.children.at(0));
  button.Integer("Left", 0);
  button.Flag("Default", false);
  try {
    button.CheckAllRead();
    ADD_FAILURE() << "Defualt was dropped";
  } catch (const PlatformError& e) {
    EXPECT_STREQ(e.what(), "Invalid form layout L (line 4): B: TButton has no property Defualt");
  }
  button.Take("Defualt");
  EXPECT_NO_THROW(button.CheckAllRead()) << "every property taken";
  EXPECT_EQ(root.Find("Caption"), nullptr);
  EXPECT_NO_THROW(LayoutReader(root).CheckAllRead()) << "a node with no properties";

  const LayoutNode twiceNode = ParseLayout("form L TL {\n  Left: 1\n  Left: 2\n}\n", "L");
  LayoutReader twice(twiceNode);
  EXPECT_EQ(twice.Integer("Left", 0), 1);
  try {
    twice.CheckAllRead();
    ADD_FAILURE() << "the second Left was dropped";
  } catch (const PlatformError& e) {
    EXPECT_STREQ(e.what(), "Invalid form layout L (line 3): L: Left is set twice");
  }
}

// A property the platform knows one value of must hold it: a layout that asks
// for another would load and look as if it had been honoured.
TEST(FixedProperties, HoldTheirOneValueOrFailWithTheReason) {
  struct Case {
    const char* className;
    const char* property;
    std::string error;  // empty: taken
  } cases[] = {
      {"TForm", "PixelsPerInch: 96", ""},
      {"TForm", "PixelsPerInch: 120",
       "PixelsPerInch must be 96, not 120: layouts are in 96-dpi pixels, which forms scale"},
      {"TForm", "OldCreateOrder: False", ""},
      {"TForm", "OldCreateOrder: True",
       "OldCreateOrder must be False, not True: OnCreate always runs once the form and all its components exist"},
      {"TControl", "Anchors: [akLeft, akTop]", ""},
      {"TControl", "Anchors: [akLeft, akTop, akRight]",
       "Anchors must be [akLeft, akTop], not [akLeft, akTop, akRight]: a control keeps its place when its parent "
       "changes size"},
      {"TLabel", "AutoSize: False", ""},
      {"TLabel", "AutoSize: True",
       "AutoSize must be False, not True: a label keeps the bounds its layout gives and is never fitted to its text"},
      {"TBevel", "Shape: bsBottomLine", ""},
      {"TBevel", "Shape: bsFrame",
       "Shape must be bsBottomLine, not bsFrame: a bevel is drawn as one etched line along its bottom edge"},
      {"TRadioGroup", "Columns: 1", ""},
      {"TRadioGroup", "Columns: \"1\"", "Columns must be 1, not \"1\": the buttons of a radio group stand in one column"},
      {"TPopupMenu", "AutoPopup: False", ""},
      {"TPopupMenu", "AutoPopup: True",
       "AutoPopup must be False, not True: a popup menu opens only when the program calls Popup"},
  };
  for (const Case& c : cases) {
    const LayoutNode root = ParseLayout(std::string("form L TL {\n  ") + c.property + "\n}\n", "L");
    std::string error;
    try {
      LayoutReader reader(root);
      ReadFixedProperties(reader, c.className);
      reader.CheckAllRead();
    } catch (const PlatformError& e) {
      error = e.what();
    }
    EXPECT_EQ(error, c.error.empty() ? "" : "Invalid form layout L (line 2): L: " + c.error) << c.property;
  }
  // Each class takes only its own: a form's PixelsPerInch means nothing on a label.
  const LayoutNode root = ParseLayout("form L TL {\n  PixelsPerInch: 96\n}\n", "L");
  LayoutReader reader(root);
  ReadFixedProperties(reader, "TLabel");
  EXPECT_THROW(reader.CheckAllRead(), PlatformError);
}

// Catches a lookup that fails without saying where, or that takes an empty
// name for a handler, for one kind of handler and not another.
TEST(HandlerTable, GivesTheBoundHandlerNoneForNoNameAndFailsAtTheLineOfAnUnboundName) {
  HandlerTable<std::function<int()>> table;
  table.Bind("Button1Click", [] { return 1; });
  table.Bind("Button2Click", [] { return 2; });
  struct Case {
    const char* settings;
    int called;         // what the handler found returns; 0: none found
    std::string error;  // empty: none
  } cases[] = {
      {"    OnClick: Button2Click\n", 2, ""},
      {"    Left: 1\n", 0, ""},
      {"    Left: 1\n    OnClick: Button1Clack\n", 0,
       "Invalid form layout L (line 4): B: OnClick names Button1Clack, which L does not have"},
      {"    OnClick: \"Button1Click\"\n", 0,
       "Invalid form layout L (line 3): B: OnClick must be a name, not \"Button1Click\""},
  };
  for (const Case& c : cases) {
    const LayoutNode root = ParseLayout(std::string("form L TL {\n  B TButton {\n") + c.settings + "  }\n}\n", "L");
    LayoutReader button(root.children.at(0));
    button.Integer("Left", 0);
    std::string error;
    int called = 0;
    try {
      const std::function<int()> handler = table.For(button, "OnClick");
      if (handler) called = handler();
      button.CheckAllRead();
    } catch (const PlatformError& e) {
      error = e.what();
    }
    EXPECT_EQ(called, c.called) << c.settings;
    EXPECT_EQ(error, c.error) << c.settings;
  }
}

}  // namespace

/*
 * Writes small JSON templates into a temporary asset folder, builds them into a Scene through
 * Templates, and checks either the finished objects or the DataError that comes back. The fixture
 * points the asset path at that folder and clears the template cache before and after each test,
 * since tests share file names such as prefabs/A.json. Success cases check field values,
 * references and hook order. Failure cases are mostly tables of file text paired with a piece of
 * the expected message, and a refused template must also leave the scene with no objects.
 */
#include "engine/core/paths.h"
#include "engine/scene/prefab.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace tr {
namespace {

enum class Mode { Calm = 0, Wild = 1 };

// Covers the kinds of field a template can fill: numbers, bool, string, vector, colour, enum,
// lists, references to objects and components, and a prefab path. The two SeenInAwake members are
// left out of Reflect, so only Awake writes them.
struct Motor : Component {
  float power = 1;
  int gears = 0;
  bool turbo = false;
  std::string label;
  Vec3 offset{0};
  Color tint{1, 1, 1, 1};
  Mode mode = Mode::Calm;
  std::vector<int> ratios;
  Transform* wheel = nullptr;
  std::vector<GameObject*> lamps;
  Motor* twin = nullptr;
  PrefabRef spare;
  // Starts at a value no template here uses: -1 afterwards means Awake never ran, 1 means it ran
  // before the fields were filled.
  float powerSeenInAwake = -1;
  Transform* wheelSeenInAwake = nullptr;
  void Awake() override {
    powerSeenInAwake = power;
    wheelSeenInAwake = wheel;
  }
  // The strings are the JSON keys. A key that is not listed here is an error, as the 'speed' case
  // below shows.
  static void Reflect(Fields<Motor>& f) {
    f("power", &Motor::power)("gears", &Motor::gears)("turbo", &Motor::turbo)("label", &Motor::label)(
        "offset", &Motor::offset)("tint", &Motor::tint)("mode", &Motor::mode)("ratios", &Motor::ratios)(
        "wheel", &Motor::wheel)("lamps", &Motor::lamps)("twin", &Motor::twin)("spare", &Motor::spare);
  }
};

class Templates_ : public ::testing::Test {
 protected:
  // Motor has to be registered before a template naming it is built, or the build fails with an
  // unknown component type.
  void SetUp() override {
    ComponentRegistry::Register<Motor>("Motor");
    paths::SetAssets(dir.path());
    Templates::ClearCache();
  }
  void TearDown() override {
    Templates::ClearCache();
    paths::SetAssets("");
  }
  // Takes a path relative to the asset folder. Tests write under lower-case prefabs/ but ask for
  // Prefabs/... without the extension, so the lookup has to bridge both differences.
  void Write(const std::string& rel, const std::string& text) {
    std::filesystem::path p = dir.path() + "/" + rel;
    std::filesystem::create_directories(p.parent_path());
    // The temporary stream closes at the end of this statement, so the text is on disk before a
    // template is read.
    std::ofstream(p) << text;
  }
  test::TempDir dir;
  Scene scene{1, "test"};
};

TEST_F(Templates_, BuildsNestedObjectsWithFieldsAndReferences) {
  Write("prefabs/Parts/Wheel.json", R"({"name": "Wheel", "scale": [0.5, 0.5, 0.5]})");
  Write("prefabs/Cars/7.json", R"({
    "name": "Car", "tag": "Player", "layer": 8, "position": [1, 2, 3], "rotation": [0, 90, 0],
    "components": [{"type": "Motor", "power": 2.5, "gears": 6, "turbo": true, "label": "seven",
                    "offset": [0, 1, 0], "tint": "#ff000080", "mode": 1, "ratios": [3, 2, 1],
                    "wheel": "Axle/FL", "lamps": ["Lamp", "Axle"], "twin": "Axle", "spare": "Prefabs/Parts/Wheel"}],
    "children": [
      {"name": "Axle", "position": [0, -1, 0], "components": [{"type": "Motor", "power": 9}],
       "children": [{"template": "Prefabs/Parts/Wheel", "name": "FL", "position": [-1, 0, 1]}]},
      {"name": "Lamp", "active": false}
    ]})");
  // The position given here replaces the root's own [1, 2, 3], which is why (10, 0, 0) is expected
  // below.
  GameObject* car = Templates::Instantiate(scene, "Prefabs/Cars/7", {10, 0, 0}, quat::Identity());
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(car->tag, "Player");
  EXPECT_EQ(car->layer, 8);
  EXPECT_EQ(car->transform()->position(), Vec3(10, 0, 0));
  auto* m = car->GetComponent<Motor>();
  ASSERT_NE(m, nullptr);
  EXPECT_FLOAT_EQ(m->power, 2.5f);
  EXPECT_EQ(m->gears, 6);
  EXPECT_TRUE(m->turbo);
  EXPECT_EQ(m->label, "seven");
  EXPECT_EQ(m->mode, Mode::Wild);
  EXPECT_EQ(m->ratios, (std::vector<int>{3, 2, 1}));
  // The last pair of "#ff000080" is alpha: hex 80 is 128, so 128 / 255, about 0.502.
  EXPECT_NEAR(m->tint.a, 128 / 255.0f, 1e-6);
  Transform* fl = car->transform()->Find("Axle/FL");
  ASSERT_NE(fl, nullptr);
  // The path uses FL, the name the outer node gives the nested Wheel, so references can only be
  // resolved once children exist and overrides are applied.
  EXPECT_EQ(m->wheel, fl);
  EXPECT_EQ(fl->localScale(), Vec3(0.5f));         // from the nested template
  EXPECT_EQ(fl->localPosition(), Vec3(-1, 0, 1));  // overridden by the outer node
  ASSERT_EQ(m->lamps.size(), 2u);
  EXPECT_EQ(m->lamps[0]->name, "Lamp");
  EXPECT_FALSE(m->lamps[0]->activeSelf());
  // The template names just the object "Axle"; because the field is a Motor*, the reference lands
  // on that object's Motor.
  EXPECT_EQ(m->twin, car->transform()->Find("Axle")->gameObject()->GetComponent<Motor>());
  EXPECT_EQ(m->spare.path, "Prefabs/Parts/Wheel");
  // Awake saw the finished object: fields and references set.
  EXPECT_FLOAT_EQ(m->powerSeenInAwake, 2.5f);
  EXPECT_EQ(m->wheelSeenInAwake, fl);
  // A clone is a fresh copy of the same template node.
  GameObject* copy = Templates::Clone(car);
  EXPECT_EQ(copy->GetComponent<Motor>()->gears, 6);
  // The copy must not keep pointing at the original car's wheel.
  EXPECT_NE(copy->GetComponent<Motor>()->wheel, fl);
}

struct BadCase {
  const char* text;
  const char* needle;  // must appear in the error
};

class TemplateErrors : public Templates_, public ::testing::WithParamInterface<BadCase> {};

TEST_P(TemplateErrors, NameTheFileThePathAndThePosition) {
  Write("prefabs/Bad.json", GetParam().text);
  try {
    Templates::Instantiate(scene, "Prefabs/Bad");
    // FAIL returns from the test instead of throwing, so the catch below cannot swallow it.
    FAIL() << "no error";
  } catch (const DataError& e) {
    std::string what = e.what();
    EXPECT_NE(what.find("Bad.json"), std::string::npos) << what;
    EXPECT_NE(what.find(GetParam().needle), std::string::npos) << what;
    EXPECT_GT(e.line, 0) << what;
  }
  EXPECT_EQ(scene.ObjectCount(), 0u);  // nothing half-built is left behind
}

// Array indices in the expected paths count from 0, so /children/1/layer is the object named b.
// The large integers are chosen to look harmless if cut to 32 bits: 4294967296 is 2^32 and would
// become 0, and 4294967304 would become 8, a layer used above. 1e300 and -1e39 lie beyond the
// range of a float, about 3.4e38.
INSTANTIATE_TEST_SUITE_P(
    Cases, TemplateErrors,
    ::testing::Values(BadCase{"{\"name\": \"x\",\n \"layer\": }", "not valid JSON"},
                      BadCase{"{\"name\": \"x\",\n \"components\": [{\"type\": \"Motor\", \"gears\": 2.5}]}",
                              "/components/0/gears"},
                      BadCase{"{\"components\": [{\"type\": \"Nope\"}]}", "unknown component type 'Nope'"},
                      BadCase{"{\"components\": [{\"type\": \"Motor\",\n \"wheel\": \"Missing/Path\"}]}",
                              "no object 'Missing/Path'"},
                      BadCase{"{\"children\": [{\"name\": \"a\"},\n {\"name\": \"b\", \"layer\": 40}]}",
                              "/children/1/layer"},
                      BadCase{"{\"children\": [{\"template\": \"Prefabs/Absent\"}]}", "Absent"},
                      BadCase{"{\"components\": [{\"type\": \"Motor\", \"speed\": 1}]}", "no field 'speed'"},
                      // Numbers that do not fit their field are refused, never cast.
                      BadCase{"{\"components\": [{\"type\": \"Motor\",\n \"power\": 1e300}]}", "/components/0/power"},
                      BadCase{"{\"position\": [0, -1e39, 0]}", "/position/1"},
                      BadCase{"{\"components\": [{\"type\": \"Motor\",\n \"gears\": 4294967296}]}",
                              "/components/0/gears"},
                      BadCase{"{\"layer\": 4294967304}", "/layer"}));

struct Counted : Component {
  int enables = 0;
  void OnEnable() override { ++enables; }
};

TEST_F(Templates_, ADisabledComponentIsAttachedAsleepAndWakesWhenEnabled) {
  ComponentRegistry::Register<Counted>("Counted");
  Write("prefabs/Off.json", R"({"components": [{"type": "Counted", "enabled": false}, {"type": "Counted"}]})");
  GameObject* go = Templates::Instantiate(scene, "Prefabs/Off");
  auto parts = go->GetComponents<Counted>();
  ASSERT_EQ(parts.size(), 2u);
  // GetComponents returns the disabled component too, in the order of the file.
  EXPECT_FALSE(parts[0]->enabled());
  EXPECT_EQ(parts[0]->enables, 0);
  EXPECT_EQ(parts[1]->enables, 1);
  // OnEnable runs inside SetEnabled; no frame has to pass before the count changes.
  parts[0]->SetEnabled(true);
  EXPECT_EQ(parts[0]->enables, 1);
}

struct CycleCase {
  std::vector<std::pair<const char*, const char*>> files;  // resource file, text
  const char* cycle;                                        // "" when the set is sound
};

class TemplateCycles : public Templates_, public ::testing::WithParamInterface<CycleCase> {};

// Each case enters at Prefabs/A. An empty cycle string selects the branch where the build must
// succeed.
TEST_P(TemplateCycles, AreNamedNotFollowed) {
  for (auto& [file, text] : GetParam().files) Write(file, text);
  if (!*GetParam().cycle) {
    EXPECT_NE(Templates::Instantiate(scene, "Prefabs/A"), nullptr);
    return;
  }
  try {
    Templates::Instantiate(scene, "Prefabs/A");
    FAIL() << "no error";
  } catch (const DataError& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().cycle), std::string::npos) << e.what();
  }
  EXPECT_EQ(scene.ObjectCount(), 0u);
}

// The reported loop starts at the first repeated template, which need not be the entry: A leads to
// B, B to C, and C back to B. That case also spells the last name prefabs/B, so the two spellings
// must count as one template while the message keeps each as written.
INSTANTIATE_TEST_SUITE_P(
    Cases, TemplateCycles,
    ::testing::Values(
        CycleCase{{{"prefabs/A.json", R"({"children": [{"template": "Prefabs/A"}]})"}}, "Prefabs/A -> Prefabs/A"},
        CycleCase{{{"prefabs/A.json", R"({"template": "Prefabs/A"})"}}, "Prefabs/A -> Prefabs/A"},
        CycleCase{{{"prefabs/A.json", R"({"children": [{"template": "Prefabs/B"}]})"},
                   {"prefabs/B.json", R"({"children": [{"name": "x"}, {"template": "Prefabs/C"}]})"},
                   {"prefabs/C.json", R"({"children": [{"template": "prefabs/B"}]})"}},
                  "Prefabs/B -> Prefabs/C -> prefabs/B"},
        // The same part twice, side by side, is no cycle.
        CycleCase{{{"prefabs/A.json", R"({"children": [{"template": "Prefabs/B"}, {"template": "Prefabs/B"}]})"},
                   {"prefabs/B.json", R"({"children": [{"template": "Prefabs/C"}]})"},
                   {"prefabs/C.json", "{}"}},
                  ""}));

// Every walk of an object tree recurses once a level: a tree far deeper than any real one, in one
// file or through a chain of included templates, is refused before it is built.
TEST_F(Templates_, ObjectsNestedTooDeepAreRefused) {
  // The opening and closing pieces must repeat equally often to keep the JSON well formed, so that
  // depth is its only fault.
  std::string deep;
  for (int i = 0; i < 5000; ++i) deep += "{\"children\": [";
  for (int i = 0; i < 5000; ++i) deep += "]}";
  // Each level of the chain is two objects: the one naming the template and the template's root.
  for (int i = 0; i < 70; ++i)
    Write("prefabs/Chain/" + std::to_string(i) + ".json",
          "{\"name\": \"c\", \"children\": [{\"template\": \"Prefabs/Chain/" + std::to_string(i + 1) + "\"}]}");
  // Ends the chain. Counting two per file, Chain/0 reaches 70 * 2 + 1 = 141, over the limit of
  // 128, while Chain/40 reaches 30 * 2 + 1 = 61.
  Write("prefabs/Chain/70.json", "{\"name\": \"end\"}");
  Write("prefabs/Deep.json", deep);
  struct Case {
    const char* path;
    const char* needle;
  } cases[] = {{"Prefabs/Deep", "nested deeper than 256 levels"},
               {"Prefabs/Chain/0", "objects nested deeper than 128 levels"}};
  for (const Case& c : cases) {
    try {
      Templates::Instantiate(scene, c.path);
      // Not fatal, unlike FAIL, so the second case still runs when the first one fails.
      ADD_FAILURE() << c.path << ": no error";
    } catch (const DataError& e) {
      std::string what = e.what();
      EXPECT_NE(what.find(c.needle), std::string::npos) << what;
      // Keeps the message readable: a full path at 11 characters per "/children/0" would take 2816
      // characters for 256 levels.
      EXPECT_LT(what.size(), 600u) << what;
      EXPECT_GT(e.line, 0) << what;
    }
    EXPECT_EQ(scene.ObjectCount(), 0u) << c.path;
  }
  // A chain well inside the limit builds.
  EXPECT_NE(Templates::Instantiate(scene, "Prefabs/Chain/40"), nullptr);
}

TEST_F(Templates_, MissingTemplateAndFolderListing) {
  EXPECT_THROW(Templates::Instantiate(scene, "Prefabs/Nothing"), DataError);
  Write("prefabs/Field/B.json", "{}");
  Write("prefabs/Field/A.json", "{}");
  // B was written first, so this order shows the list is sorted by name. Entries have no extension
  // and can be passed straight to Instantiate.
  EXPECT_EQ(Templates::ListFolder("Prefabs/Field"), (std::vector<std::string>{"Prefabs/Field/A", "Prefabs/Field/B"}));
}

}  // namespace
}  // namespace tr

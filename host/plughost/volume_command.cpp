// plughost's material renders: `volume` puts a material on a sphere around a planet and renders
// it from space or from the ground; its sample writes both views of the atmosphere material.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "atmosphereids.h"
#include "c4d.h"
#include "c4d_description.h"
#include "c4d_registry.h"
#include "hostctl.h"
#include "hostctl_volume.h"
#include "posteffect.h"
#include "quenbyids.h"
#include "session.h"

namespace plughost {
namespace {

enum class View { kSpace, kGround };

constexpr Real kPlanetRadius = 100;
constexpr Real kAirRadius = 101;
constexpr double kKm = 100.0 / 6360.0;  // one kilometre on an Earth-sized planet of radius 100

struct VolumeJob {
  LONG material = 0;
  std::string out;
  View view = View::kSpace;
  LONG width = 320, height = 240;
};

// A setting for every number parameter of the material's description: the key is the id, the
// type the description's (vectors and other types cannot be set from the command line).
std::vector<SettingDef> NumberSettings(BaseList2D* node, std::vector<std::string>& keys) {
  std::vector<SettingDef> defs;
  Description* desc = Description::Alloc();
  if (!desc || !GetNodeDescription(node, desc)) {
    Description::Free(desc);
    return defs;
  }
  keys.reserve(size_t(desc->GetCount()));
  for (LONG i = 0; i < desc->GetCount(); ++i) {
    const LONG id = desc->GetIndexId(i);
    const LONG type = desc->GetParameter(DescID(id))->GetLong(DESC_DTYPE);
    SettingType t;
    if (type == DTYPE_REAL) t = SettingType::kReal;
    else if (type == DTYPE_LONG) t = SettingType::kLong;
    else if (type == DTYPE_BOOL) t = SettingType::kBool;
    else continue;
    keys.push_back(std::to_string(id));
    defs.push_back(SettingDef{keys.back().c_str(), id, t, Range(), {}});
  }
  Description::Free(desc);
  return defs;
}

// The unit vector towards a distant light made a light object shining the other way.
BaseObject* NewSun(const Vector& toward) {
  BaseObject* sun = BaseObject::Alloc(Olight);
  if (!sun) return nullptr;
  sun->GetDataInstance()->SetLong(LIGHT_TYPE, LIGHT_TYPE_DISTANT);
  sun->GetDataInstance()->SetBool(LIGHT_SHADOW, TRUE);
  Matrix m;
  m.v3 = -toward;
  m.v1 = !(Vector(0, 1, 0) % m.v3);
  m.v2 = m.v3 % m.v1;
  sun->SetMl(m);
  return sun;
}

// The scene: an opaque planet of radius 100 at the origin, the material on a sphere of radius
// 101 around it, and a sun; from space the planet lies in front of the camera with the sun
// beside and behind it, from the ground the camera looks at the horizon from 1 km with the sun
// low ahead.
bool BuildScene(BaseDocument* doc, BaseMaterial* mat, View view, hostctl::SceneSetup& setup) {
  BaseObject* planet = BaseObject::Alloc(Osphere);
  BaseObject* air = BaseObject::Alloc(Osphere);
  const bool ground = view == View::kGround;
  BaseObject* sun = NewSun(ground ? !Vector(0.25f, 0.06f, 1) : !Vector(1, 0.4f, 0.35f));
  TextureTag* tag = air ? static_cast<TextureTag*>(air->MakeTag(Ttexture)) : nullptr;
  if (!planet || !air || !sun || !tag) {
    BaseObject::Free(planet);
    BaseObject::Free(air);
    BaseObject::Free(sun);
    return false;
  }
  planet->GetDataInstance()->SetReal(PRIM_SPHERE_RAD, kPlanetRadius);
  air->GetDataInstance()->SetReal(PRIM_SPHERE_RAD, kAirRadius);
  tag->SetMaterial(mat);
  doc->InsertObject(sun, nullptr, nullptr);
  doc->InsertObject(air, nullptr, nullptr);
  doc->InsertObject(planet, nullptr, nullptr);

  setup.doc = doc;
  setup.surfaceColor = Vector(0.25f, 0.3f, 0.2f);
  setup.camera.projection = PROJECTION_PERSPECTIVE;
  if (ground) {
    // Looking along +z from 1 km up, tilted up a little so the sky fills most of the view.
    setup.camera.mg = LMatrixMove(LVector(0, kPlanetRadius + kKm, 0)) * LMatrix(MatrixRotX(-0.12f));
  } else {
    setup.camera.mg = FrontCameraMatrix(LVector(0, 0, 0), 330);
  }
  return true;
}

int RenderVolume(const VolumeJob& job, const std::vector<std::string>& settingArgs, size_t firstSetting,
                 const Context& ctx, const PostEffect* post = nullptr) {
  if (std::filesystem::is_directory(ctx.defaultPluginDir)) hostctl::LoadPluginsIn(ctx.defaultPluginDir);
  SessionDocument doc;
  if (!doc.Get()) return 1;
  BaseMaterial* mat = BaseMaterial::Alloc(job.material);
  if (!mat) {
    std::fprintf(stderr, "plug-in %d is not a registered material\n", job.material);
    return 1;
  }
  doc->InsertMaterial(mat);

  std::vector<std::string> keys;
  const std::vector<SettingDef> defs = NumberSettings(mat, keys);
  std::vector<Setting> settings;
  if (!ParseSettings(settingArgs, firstSetting, defs, &settings)) return 2;
  if (const int rc = CheckDescriptionRanges(mat, settings)) return rc;
  for (const Setting& s : settings) mat->SetParameter(DescID(s.def->id), s.value, 0);

  hostctl::SceneSetup setup;
  setup.width = job.width;
  setup.height = job.height;
  if (!BuildScene(doc.Get(), mat, job.view, setup)) {
    std::fprintf(stderr, "out of memory\n");
    return 1;
  }
  // The float image stays whole until it is written: anything that works on the colours goes
  // between the render and the save.
  hostctl::RenderedImage image;
  const LONG r = hostctl::RenderScene(setup, image);
  if (r != INITRENDERRESULT_OK) {
    std::fprintf(stderr, "material %d: InitRender failed (%d)\n", job.material, r);
    return 1;
  }
  if (post) {
    const int rc = ApplyPostEffect(*post, image);
    if (rc) return rc;
  }
  return SaveImage(image, job.out);
}

int VolumeCommand(const std::vector<std::string>& given, const Context& ctx) {
  static const char* kUsage =
      "volume takes <material id> <out.png> [space|ground] [width height] [<id>=<value> ...] "
      "[--post <plug-in id> [<id>=<value>]...]\n";
  std::vector<std::string> args = given;
  PostEffect post;
  bool withPost = false;
  if (const int rc = TakePostOption(&args, &post, &withPost)) return rc;
  VolumeJob job;
  if (args.size() < 2 || !ParseLongArg(args[0], &job.material)) {
    std::fprintf(stderr, "%s", kUsage);
    return 2;
  }
  job.out = args[1];
  // Positional options come first; settings are the tokens from the first one with '='.
  size_t first = 2;
  while (first < args.size() && args[first].find('=') == std::string::npos) ++first;
  const std::vector<std::string> options(args.begin() + 2, args.begin() + long(first));
  size_t next = 0;
  if (next < options.size() && (options[next] == "space" || options[next] == "ground")) {
    job.view = options[next++] == "ground" ? View::kGround : View::kSpace;
  }
  if (options.size() - next == 2) {
    if (!ParseLongArg(options[next], &job.width) || !ParseLongArg(options[next + 1], &job.height) || job.width < 1 ||
        job.height < 1 || job.width > 8192 || job.height > 8192) {
      std::fprintf(stderr, "width and height must be 1 to 8192\n");
      return 2;
    }
    next += 2;
  }
  if (next != options.size()) {
    std::fprintf(stderr, "bad option %s\n%s", Quote(options[next]).c_str(), kUsage);
    return 2;
  }
  if (!CheckOutput(job.out)) return 1;
  return RenderVolume(job, args, first, ctx, withPost ? &post : nullptr);
}

// Both views of the atmosphere material, when it is built.
int VolumeSamples(const std::string& outdir, const Context& ctx) {
  const std::string module = DeliverableModule(ctx.defaultPluginDir, "atmosphere");
  if (!FindPluginRecord(ID_PARTICLEVOLUME) && std::filesystem::exists(module)) hostctl::LoadPlugin(module);
  if (!FindPluginRecord(ID_PARTICLEVOLUME)) {
    std::printf("The atmosphere plug-in is not built, no volume samples rendered.\n");
    return 0;
  }
  int rc = 0;
  for (View view : {View::kSpace, View::kGround}) {
    VolumeJob job;
    job.material = ID_PARTICLEVOLUME;
    job.view = view;
    job.out = (std::filesystem::path(outdir) / (view == View::kSpace ? "atmosphere-space.png" : "atmosphere-ground.png")).string();
    const int r = RenderVolume(job, {}, 0, ctx);
    if (rc == 0) rc = r;
  }
  // The ground view once more through the tone-mapping effect, when that is built: without it
  // the glow around the low sun saturates to white.
  if (rc == 0 && std::filesystem::exists(DeliverableModule(ctx.defaultPluginDir, "quenby"))) {
    if (!LoadDeliverable(ctx.defaultPluginDir, "quenby")) return 1;
    VolumeJob job;
    job.material = ID_PARTICLEVOLUME;
    job.view = View::kGround;
    job.out = (std::filesystem::path(outdir) / "atmosphere-ground-quenby.png").string();
    PostEffect post;
    post.id = ID_QUENBY;
    rc = RenderVolume(job, {}, 0, ctx, &post);
  }
  return rc;
}

}  // namespace

extern const Command kVolumeCommand = {
    "volume", "<material id> <out.png> [space|ground] [width height] [<id>=<value> ...] [--post <plug-in id> [<id>=<value>]...]",
    "render a material on a sphere of radius 101 around a planet of radius 100, lit by a distant sun, "
    "from space or from 1 km above the ground into a PNG image, through a video-post effect with --post",
    VolumeCommand, VolumeSamples};

}  // namespace plughost

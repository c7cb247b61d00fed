// plughost's material renders: `volume` puts a material on a sphere around a planet and renders
// it from space or from the ground; its sample writes both views of the atmosphere material.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "atmosphereids.h"
#include "c4d.h"
#include "c4d_registry.h"
#include "commands.h"
#include "hostctl.h"
#include "hostctl_volume.h"
#include "idsettings.h"
#include "outputs.h"
#include "plugins.h"
#include "posteffect.h"
#include "quenbyids.h"
#include "reporting.h"
#include "scene.h"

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

// Renders the material with its checked values in its scene and writes the image, through the
// effect when one is given. The exit code.
int RenderVolume(const VolumeJob& job, SessionDocument& doc, BaseMaterial* mat, const std::vector<ParamValue>& values,
                 PostEffect* post = nullptr) {
  SetValues(mat, values);
  hostctl::SceneSetup setup;
  setup.width = job.width;
  setup.height = job.height;
  if (!BuildScene(doc.Get(), mat, job.view, setup)) {
    PrintOutOfMemory();
    return 1;
  }
  // The float image stays whole until it is written: anything that works on the colours goes
  // between the render and the save.
  hostctl::RenderedImage image;
  const LONG r = hostctl::RenderScene(setup, image);
  if (r != INITRENDERRESULT_OK) {
    if (r == INITRENDERRESULT_OUTOFMEMORY) PrintOutOfMemory();
    else std::fprintf(stderr, "material %d did not start its render\n", job.material);
    return 1;
  }
  if (post) {
    if (const int rc = post->Apply(image)) return rc;
  }
  return SaveImage(image, job.out);
}

// The material of plug-in `id` in doc's materials; NULL after printing why.
BaseMaterial* MakeMaterial(SessionDocument& doc, LONG id) {
  if (!doc.Get()) return nullptr;
  BaseMaterial* mat = BaseMaterial::Alloc(id);
  if (!mat) {
    std::fprintf(stderr, "plug-in %d is not a registered material\n", id);
    return nullptr;
  }
  doc->InsertMaterial(mat);
  return mat;
}

int VolumeCommand(const Args& args, const Context& ctx) {
  VolumeJob job;
  job.material = args.positional[0].Whole();
  job.out = args.positional[1].text;
  if (args.positional.size() >= 3 && args.positional[2].text == "ground") job.view = View::kGround;
  if (args.positional.size() >= 4) {
    job.width = LONG(args.positional[3].x);
    job.height = LONG(args.positional[3].y);
  }
  if (!LoadPluginFolder(ctx.defaultPluginDir)) return 1;
  SessionDocument doc;
  BaseMaterial* mat = MakeMaterial(doc, job.material);
  if (!mat) return 1;
  std::vector<ParamValue> values;
  if (const int rc = CheckNodeSettings(mat, job.material, args.SettingsOf(""), false, &values)) return rc;
  PostEffect post;
  if (const ArgValue* p = args.Option("--post")) {
    if (const int rc = post.Prepare(p->Whole(), args.SettingsOf("--post"))) return rc;
  }
  if (!CheckOutput(job.out)) return 1;
  return RenderVolume(job, doc, mat, values, args.Has("--post") ? &post : nullptr);
}

// One view of the atmosphere material, through the tone-mapping effect with its defaults when
// asked for.
int AtmosphereSample(const std::string& outdir, const Context& ctx, View view, const char* file, bool toneMapped) {
  if (!LoadDeliverable(ctx.defaultPluginDir, "atmosphere")) return 1;
  if (toneMapped && !LoadDeliverable(ctx.defaultPluginDir, "quenby")) return 1;
  VolumeJob job;
  job.material = ID_PARTICLEVOLUME;
  job.view = view;
  job.out = (std::filesystem::path(outdir) / file).string();
  SessionDocument doc;
  BaseMaterial* mat = MakeMaterial(doc, job.material);
  if (!mat) return 1;
  PostEffect post;
  if (toneMapped) {
    if (const int rc = post.Prepare(ID_QUENBY, {})) return rc;
  }
  return RenderVolume(job, doc, mat, {}, toneMapped ? &post : nullptr);
}

int SpaceSample(const std::string& outdir, const Context& ctx) {
  return AtmosphereSample(outdir, ctx, View::kSpace, "atmosphere-space.png", false);
}
int GroundSample(const std::string& outdir, const Context& ctx) {
  return AtmosphereSample(outdir, ctx, View::kGround, "atmosphere-ground.png", false);
}
// Without the tone mapping the glow around the low sun saturates to white.
int ToneMappedGroundSample(const std::string& outdir, const Context& ctx) {
  return AtmosphereSample(outdir, ctx, View::kGround, "atmosphere-ground-quenby.png", true);
}

bool DescribeMaterial(const std::vector<std::string>& extra, const Context& ctx, ParamTable* out) {
  return DescribePluginById<BaseMaterial>(extra, ctx.defaultPluginDir, "material", out);
}

}  // namespace

extern const Command kVolumeCommand = {
    "volume",
    "render a material on a sphere of radius 101 around a planet of radius 100, lit by a distant sun, from space or "
    "from 1 km above the ground into a PNG image, through a video-post effect with --post",
    {Arg("material id", ArgKind::kWhole, "the material"), Arg("out.png", ArgKind::kFile, "where the image goes"),
     Arg("space|ground", ArgKind::kChoice, "the view (default space)").Choices("space|ground").Optional(),
     Arg("width height", ArgKind::kSizePair, "the image size (default 320 240)").Within(1, 8192).Optional()},
    {PostOption()},
    {{}, true, false},
    VolumeCommand,
    {{"atmosphere-space", {"atmosphere"}, SpaceSample},
     {"atmosphere-ground", {"atmosphere"}, GroundSample},
     {"atmosphere-ground-quenby", {"atmosphere", "quenby"}, ToneMappedGroundSample}},
    DescribeMaterial};

}  // namespace plughost

// The render data that backends draw: mesh builders, materials and their copies, cameras, particles, and the
// per-frame draw list (visibility, opaque grouping, blended order).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_queue.h"
#include "support/world_fixture.h"

namespace {
using engine::GameObject;
using engine::Mesh;
using engine::Vec3;

// Every triangle's own normal (by the winding rule) agrees with the normals stored at its corners.
void ExpectWindingMatchesNormals(const Mesh& m, const std::string& what) {
    // An ASSERT that fails returns from this helper only, so the calling test still goes on to its
    // next mesh. Both checks stand before the loop because the loop uses the index list unchecked,
    // and a mesh with no triangles would otherwise pass without being looked at.
    ASSERT_TRUE(m.IsValid()) << what;
    ASSERT_GT(m.triangleCount(), 0u) << what;
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        const uint32_t a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
        // The order of the two edges decides which side counts as the front. For a = (0,0,0), b =
        // (0,0,1), c = (1,0,0) the product of (0,0,1) and (1,0,0) is (0,1,0), so going forward and
        // then right makes a face that looks up.
        const Vec3 face = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
        const Vec3 stored = m.normals[a] + m.normals[b] + m.normals[c];
        // The three corner normals are added because on a curved mesh none of them need equal the
        // face's own normal, but together they lean to the same side. The strict comparison also
        // refuses a triangle with no area, whose cross product is zero.
        ASSERT_GT(glm::dot(face, stored), 0) << what << ": triangle " << t / 3 << " faces the wrong way";
    }
}

TEST(MeshBuilders, EveryBuilderWindsItsFacesTowardItsNormals) {
    // These sections rise, shift and lean from one to the next, so the strip between them is
    // twisted and not flat, and some of the normals are not of unit length.
    const std::vector<engine::meshes::RibbonSection> bent = {{{-1, 0, 0}, {1, 0, 0}, {0, 1, 0}},
                                                             {{-1, 0.5f, 2}, {1, 0, 2}, {0.2f, 1, 0}},
                                                             {{0, 1, 4}, {2, 0.5f, 3}, {0, 1, 0.3f}}};
    // A ribbon that faces down: its winding must follow the normals, not the order of left and right.
    const std::vector<engine::meshes::RibbonSection> down = {{{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}},
                                                             {{-1, 0, 1}, {1, 0, 1}, {0, -1, 0}}};
    const std::vector<std::pair<std::string, Mesh>> cases = {
        {"box", engine::meshes::Box({2, 1, 3})},
        {"cylinder", engine::meshes::Cylinder(0.5f, 2, 7)},
        {"sphere", engine::meshes::Sphere(1, 9, 5)},
        {"plane", engine::meshes::Plane(4, 2)},
        {"ribbon", engine::meshes::Ribbon(bent)},
        {"closed ribbon", engine::meshes::Ribbon(bent, true)},
        {"downward ribbon", engine::meshes::Ribbon(down)},
    };
    for (const auto& [name, mesh] : cases)
        ExpectWindingMatchesNormals(mesh, name);
}

// This adds what the winding check cannot show: a solid turned wholly inside out, normals and
// winding together, would still agree with itself. These shapes are convex and centred on the
// origin, so a corner's position also serves as its outward direction.
TEST(MeshBuilders, SolidsFaceOutwardAndFillTheirSize) {
    for (const Mesh& m : {engine::meshes::Box({2, 1, 3}), engine::meshes::Cylinder(0.5f, 2, 7),
                          engine::meshes::Sphere(1, 9, 5)}) {
        for (size_t i = 0; i < m.positions.size(); ++i) {
            // A vertex at the centre has no outward direction, and its dot product would be zero
            // and fail the check.
            if (glm::length(m.positions[i]) > 1e-4f) {
                EXPECT_GT(glm::dot(m.normals[i], m.positions[i]), 0);
            }
        }
    }
    // The size is the full edge length, so the bounds reach half of it each way: 2, 1, 3 gives 1,
    // 0.5 and 1.5 on either side of the origin.
    const engine::Bounds b = engine::meshes::Box({2, 1, 3}).bounds();
    EXPECT_EQ(b.min, Vec3(-1, -0.5f, -1.5f));
    EXPECT_EQ(b.max, Vec3(1, 0.5f, 1.5f));
    EXPECT_EQ(engine::meshes::Box().triangleCount(), 12u);
}

TEST(MeshBuilders, RibbonJoinsItsEndsOnlyWhenClosedAndNeedsTwoSections) {
    std::vector<engine::meshes::RibbonSection> s(5);
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = {{-1, 0, float(i)}, {1, 0, float(i)}, {0, 1, 0}};
    // Five sections leave four gaps of two triangles each, which makes 8. Closing the ribbon adds
    // a fifth gap from the last section back to the first, which makes 10.
    EXPECT_EQ(engine::meshes::Ribbon(s).triangleCount(), 8u);
    EXPECT_EQ(engine::meshes::Ribbon(s, true).triangleCount(), 10u);
    // A single section has no gap to span, so the result is an empty mesh and not an error.
    EXPECT_EQ(engine::meshes::Ribbon(std::span(s).first(1)).triangleCount(), 0u);
}

TEST(MeshBuilders, AppendKeepsWindingUnderAMirrorAndTintsWhatItAdds) {
    Mesh merged = engine::meshes::Box();
    EXPECT_FALSE(merged.curved) << "a box has flat faces: one colour per triangle";
    const engine::Rgba red{1, 0, 0, 1};
    // The scale applies first and the move second, so a sphere point at x lands at 5 - x. A mirror
    // reverses the way each triangle turns, so the append has to swap the index order as well, or
    // the winding check below fails.
    const glm::mat4 mirror = glm::scale(glm::translate(glm::mat4(1), Vec3(5, 0, 0)), Vec3(-1, 1, 1));
    engine::AppendMesh(merged, engine::meshes::Sphere(1, 6, 4), mirror, &red);
    ExpectWindingMatchesNormals(merged, "mirrored append");
    // Once a tinted part is added, each position needs a colour, including those that were in the
    // mesh before.
    ASSERT_EQ(merged.colours.size(), merged.positions.size());
    EXPECT_EQ(merged.colours.front(), engine::Rgba{});  // the box had no colours: white
    EXPECT_EQ(merged.colours.back(), red);
    EXPECT_TRUE(merged.curved) << "a curved part must keep its light blended in the merged mesh";
    EXPECT_TRUE(engine::meshes::Cylinder().curved);
    EXPECT_FALSE(engine::meshes::Ribbon(std::vector<engine::meshes::RibbonSection>(3)).curved);
}

// Tests of renderers share one box mesh through this fixture, so the boxes they add can be grouped
// by the queue and recognised by comparing mesh pointers.
class RenderData : public testing_support::WorldTest {
  protected:
    engine::MeshRenderer& AddBox(const std::string& name, Vec3 at, engine::MaterialPtr material) {
        GameObject& o = world().CreateObject(name);
        o.transform().SetPosition(at);
        return o.AddComponent<engine::MeshRenderer>(box_, std::move(material));
    }
    // The default tag is the one the main camera is looked up by, so a test that passes no tag
    // gets a camera that can become the main one.
    engine::Camera& AddCamera(const std::string& name, Vec3 at, const std::string& tag = "MainCamera") {
        GameObject& o = world().CreateObject(name);
        o.SetTag(tag);
        o.transform().SetPosition(at);
        return o.AddComponent<engine::Camera>();
    }
    engine::MeshPtr box_ = engine::meshes::Share(engine::meshes::Box());
};

TEST_F(RenderData, OwnMaterialCopyIsNamedAsAnInstanceAndLeavesTheSharedOneAlone) {
    auto shared = engine::MakeMaterial("Paint", {0, 0, 1, 1});
    engine::MeshRenderer& a = AddBox("a", {}, shared);
    engine::MeshRenderer& b = AddBox("b", {}, shared);
    EXPECT_FALSE(a.hasOwnMaterials());
    // Setting a colour through the renderer is what makes its own copy. The renderer b uses the
    // same shared material and must keep the old blue.
    a.SetColor("_Color", {1, 0, 0, 1});
    EXPECT_EQ(a.material()->name, "Paint (Instance)");
    EXPECT_EQ(a.material(), a.materials().front());  // made once
    EXPECT_EQ(a.GetColor("_Color"), (engine::Rgba{1, 0, 0, 1}));
    EXPECT_EQ(shared->color(), (engine::Rgba{0, 0, 1, 1}));
    EXPECT_EQ(b.GetColor("_Color"), (engine::Rgba{0, 0, 1, 1}));
    EXPECT_EQ(a.sharedMaterial(), shared);
    EXPECT_FALSE(a.material()->HasProperty("_EmissionColor"));
    // Reading a colour the material lacks gives transparent black instead of failing.
    EXPECT_EQ(a.material()->GetColor("_EmissionColor"), (engine::Rgba{0, 0, 0, 0}));
}

TEST_F(RenderData, CloneSharesMeshAndMaterialButGetsItsOwnCopyOfTheCopy) {
    auto shared = engine::MakeMaterial("Body", {1, 1, 1, 1});
    GameObject& car = world().CreateTemplate("Car");
    auto& r = car.AddComponent<engine::MeshRenderer>(box_, shared);
    // Asking for the material makes the template's own copy before cloning, so there is a copy for
    // the clone to copy in turn.
    r.material()->SetColor({0, 1, 0, 1});
    GameObject& clone = world().Instantiate(car);
    auto* cr = clone.GetComponent<engine::MeshRenderer>();
    ASSERT_NE(cr, nullptr);
    EXPECT_EQ(cr->mesh, box_);
    EXPECT_EQ(cr->sharedMaterial(), shared);
    ASSERT_TRUE(cr->hasOwnMaterials());
    EXPECT_NE(cr->material(), r.material());
    // The suffix appears once, although this is a copy of a copy.
    EXPECT_EQ(cr->material()->name, "Body (Instance)");
    cr->material()->SetColor({0, 0, 0, 0.5f});
    EXPECT_EQ(r.material()->color(), (engine::Rgba{0, 1, 0, 1}));
}

TEST_F(RenderData, AnOwnCopyMadeFromWhatAnEarlierCopyLeftIsACopyOfItsOwnMaterialOnly) {
    auto glow = engine::MakeMaterial("A glowing material with a long name", {1, 0, 0, 1});
    glow->SetColor("_EmissionColor", {1, 1, 0, 1});
    auto plain = engine::MakeMaterial("Leaf", {0, 1, 0, 1});
    {
        engine::MeshRenderer& first = AddBox("first", {}, glow);
        ASSERT_EQ(first.material()->name, "A glowing material with a long name (Instance)");
        // The object is destroyed and a frame is run before the second renderer asks for its copy,
        // so that copy is made after the first one has been given up.
        world().Destroy(&first.gameObject());
        Frames(1);
    }
    engine::MeshRenderer& second = AddBox("second", {}, plain);
    const engine::MaterialPtr& copy = second.material();
    EXPECT_EQ(copy->name, "Leaf (Instance)");
    EXPECT_EQ(copy->color(), (engine::Rgba{0, 1, 0, 1}));
    EXPECT_FALSE(copy->HasProperty("_EmissionColor")) << "nothing of the earlier copy is left";
    // Only the main colour may be there; an emission colour left over from the first material
    // would make it two.
    EXPECT_EQ(copy->colors().size(), 1u);
    EXPECT_NE(copy, plain);
    EXPECT_EQ(plain->name, "Leaf");
}

TEST_F(RenderData, MainCameraIsTheFirstEnabledTaggedCameraOnAnActiveObject) {
    EXPECT_EQ(engine::Camera::main(), nullptr);
    // The untagged camera is made first, so a lookup that ignored tags would return it below.
    AddCamera("untagged", {}, "Untagged");
    engine::Camera& first = AddCamera("first", {});
    engine::Camera& second = AddCamera("second", {});
    EXPECT_EQ(engine::Camera::main(), &first);
    first.SetEnabled(false);
    EXPECT_EQ(engine::Camera::main(), &second);
    second.gameObject().SetActive(false);
    EXPECT_EQ(engine::Camera::main(), nullptr);
    // The first camera takes over again as soon as it is enabled, so the answer follows the
    // present state and is not remembered from an earlier call.
    first.SetEnabled(true);
    EXPECT_EQ(engine::Camera::main(), &first);
}

TEST_F(RenderData, LightingFallsBackToALightFromAboveAndFollowsTheLightsForwardAxis) {
    engine::Lighting none = engine::CurrentLighting(world());
    EXPECT_LT(none.direction.y, 0);
    EXPECT_FALSE(none.fog);
    GameObject& sun = world().CreateObject("sun");
    sun.transform().SetRotation(engine::LookRotation({0, -1, 1}));
    auto& light = sun.AddComponent<engine::Light>();
    light.intensity = 0.5f;
    auto& settings = sun.AddComponent<engine::RenderSettings>();
    settings.fogStartDistance = 10;
    settings.fogEndDistance = 5;  // nonsense: the end is kept beyond the start
    const engine::Lighting l = engine::CurrentLighting(world());
    // The dot product comes to 1 only if the light's direction is also of unit length, although
    // the rotation was built from (0, -1, 1), which is not.
    EXPECT_NEAR(glm::dot(l.direction, glm::normalize(Vec3(0, -1, 1))), 1, 1e-5f);
    // Intensity is multiplied into the colour: a red of 1 at intensity 0.5 gives 0.5.
    EXPECT_FLOAT_EQ(l.color.r, 0.5f);
    EXPECT_TRUE(l.fog);
    EXPECT_GT(l.fogEnd, l.fogStart);
}

TEST_F(RenderData, QueueKeepsOnlyVisibleRenderersGroupsOpaqueByMeshAndSortsBlendedFarFirst) {
    AddCamera("cam", {0, 0, 0});
    // Alpha decides where a renderer goes: 1 to the opaque list, 0.5 to the blended list, and 0 to
    // neither.
    auto opaque = engine::MakeMaterial("Opaque", {1, 1, 1, 1});
    auto glass = engine::MakeMaterial("Glass", {1, 1, 1, 0.5f});
    auto ball = engine::meshes::Share(engine::meshes::Sphere());
    AddBox("box1", {0, 0, 10}, opaque);
    // The ball is created between the two boxes and also stands between them in depth, at 12
    // against 10 and 20. Order of creation or depth alone would give box, ball, box, so box, box,
    // ball below can only come from grouping by mesh.
    world()
        .CreateObject("ball1")
        .AddComponent<engine::MeshRenderer>(ball, opaque)
        .transform()
        .SetPosition({1, 0, 12});
    AddBox("box2", {0, 0, 20}, opaque);
    AddBox("hidden", {0, 0, 10}, opaque).SetEnabled(false);
    AddBox("inactive", {0, 0, 10}, opaque).gameObject().SetActive(false);
    AddBox("behind", {0, 0, -10}, opaque);
    AddBox("glassNear", {0, 0, 5}, glass);
    AddBox("glassFar", {0, 0, 30}, glass);
    AddBox("clear", {0, 0, 5}, engine::MakeMaterial("Invisible", {1, 1, 1, 0}));

    engine::RenderQueue q;
    engine::BuildRenderQueue(world(), 16.0f / 9.0f, q);
    ASSERT_TRUE(q.view.hasCamera);
    ASSERT_EQ(q.opaque.size(), 3u);
    EXPECT_EQ(*q.opaque[0].mesh, box_);
    EXPECT_EQ(*q.opaque[1].mesh, box_);
    // Column 3 of the model matrix holds the translation, so this picks out the box at z = 20 as
    // the second of its group.
    EXPECT_EQ(q.opaque[1].model[3].z, 20);
    EXPECT_EQ(*q.opaque[2].mesh, ball);
    ASSERT_EQ(q.blended.size(), 2u);
    EXPECT_GT(q.blended[0].depth, q.blended[1].depth);
    // Only the box behind the camera counts as culled. The disabled, inactive and fully
    // transparent ones are left out without being counted.
    EXPECT_EQ(q.culled, 1);
}

TEST_F(RenderData, QueueDrawsNearerMeshGroupsFirst) {
    AddCamera("cam", {0, 0, 0});
    auto paint = engine::MakeMaterial("Paint", {1, 1, 1, 1});
    auto ground = engine::meshes::Share(engine::meshes::Plane(50, 50));
    world()
        .CreateObject("far ground")
        .AddComponent<engine::MeshRenderer>(ground, paint)
        .transform()
        .SetPosition({0, -2, 60});
    AddBox("near box", {0, 0, 8}, paint);
    // This box is farther off than the ground's centre, yet it is drawn before the ground because
    // its group is placed by its nearest member, the box at 8.
    AddBox("far box", {0, 0, 90}, paint);
    engine::RenderQueue q;
    engine::BuildRenderQueue(world(), 1, q);
    ASSERT_EQ(q.opaque.size(), 3u);
    EXPECT_EQ(*q.opaque[0].mesh, box_) << "the group with the nearest item goes first, though found later";
    EXPECT_EQ(*q.opaque[1].mesh, box_);
    EXPECT_EQ(*q.opaque[2].mesh, ground);
}

TEST_F(RenderData, QueueDrawsThePlainerMeshOnlyBeyondItsDistanceAndClonesKeepIt) {
    AddCamera("cam", {0, 0, 0});
    auto paint = engine::MakeMaterial("Paint", {1, 1, 1, 1});
    // This is a separate mesh object, so the pointer comparisons below can tell which of the two
    // was chosen.
    auto plain = engine::meshes::Share(engine::meshes::Box({1, 1, 1}));
    engine::MeshRenderer& near = AddBox("near", {0, 0, 20}, paint);
    near.distantMesh = plain;
    near.distantBeyond = 30;
    // The clone is given no distant mesh of its own here; it has to bring both the mesh and the
    // distance over from the original.
    engine::GameObject& far = world().Instantiate(near.gameObject());
    far.transform().SetPosition({0, 0, 31});  // its near face 30.5 off
    engine::RenderQueue q;
    engine::BuildRenderQueue(world(), 1, q);
    ASSERT_EQ(q.opaque.size(), 2u);
    EXPECT_EQ(*q.opaque[0].mesh, box_);
    EXPECT_EQ(*q.opaque[1].mesh, plain);
}

TEST_F(RenderData, QueueLeavesOutWhatLiesWhollyBeyondTheFog) {
    AddCamera("cam", {0, 0, 0});
    auto& fog = world().CreateObject("settings").AddComponent<engine::RenderSettings>();
    fog.fog = true;
    fog.fogStartDistance = 10;
    fog.fogEndDistance = 100;
    auto paint = engine::MakeMaterial("Paint", {1, 1, 1, 1});
    AddBox("inside the fog", {0, 0, 99}, paint);  // its near face is within the fog's end
    // The near face is at 101.5, past the fog's end at 100, whereas the box at 99 begins at 98.5
    // and stays.
    AddBox("beyond the fog", {0, 0, 102}, paint);
    auto ground = engine::meshes::Share(engine::meshes::Plane(1000, 1000));
    world()
        .CreateObject("ground")
        .AddComponent<engine::MeshRenderer>(ground, paint)
        .transform()
        .SetPosition({0, -2, 400});
    engine::RenderQueue q;
    engine::BuildRenderQueue(world(), 1, q);
    ASSERT_EQ(q.opaque.size(), 2u)
        << "a big ground reaching under the camera stays, though its centre is far";
    EXPECT_EQ(q.culled, 1);
    fog.fog = false;
    // The same queue is filled again, so each build has to clear it first; adding to the old list
    // would give 5 items, not 3.
    engine::BuildRenderQueue(world(), 1, q);
    EXPECT_EQ(q.opaque.size(), 3u);
}

TEST_F(RenderData, QueueDrawsNothingWithoutAMainCameraAndSeesParentsScale) {
    engine::RenderQueue q;
    AddBox("box", {0, 0, 10}, engine::MakeMaterial("m", {}));
    engine::BuildRenderQueue(world(), 1, q);
    EXPECT_FALSE(q.view.hasCamera);
    EXPECT_TRUE(q.opaque.empty());

    GameObject& parent = world().CreateObject("parent");
    parent.transform().SetLocalScale({2, 2, 2});
    parent.transform().SetPosition({0, 0, 50});
    GameObject& child = world().CreateObject("child");
    child.transform().SetParent(&parent.transform(), false);
    child.transform().SetLocalPosition({1, 0, 0});
    const glm::mat4 m = engine::LocalToWorld(child.transform());
    // With w = 1 the vector is a point, so scale and translation both apply: 1 times 2, then 50
    // along z. With w = 0 below it is a direction, and only the scale is left.
    EXPECT_EQ(Vec3(m * glm::vec4(0, 0, 0, 1)), Vec3(2, 0, 50));
    EXPECT_EQ(Vec3(m * glm::vec4(1, 0, 0, 0)), Vec3(2, 0, 0));
}

class Particles : public testing_support::WorldTest {
  protected:
    // At 100 particles a second living 0.5 seconds each, about 50 would be alive at once. The
    // limit of 40 is therefore really reached.
    engine::ParticleSystem& Add(const std::string& name) {
        auto& p = world().CreateObject(name).AddComponent<engine::ParticleSystem>();
        p.emissionRate = 100;
        p.startLifetime = 0.5f;
        p.maxParticles = 40;
        return p;
    }
};

TEST_F(Particles, SameSeedGivesTheSameParticlesAndTheStoreNeverGrowsAfterPlay) {
    engine::ParticleSystem& a = Add("a");
    engine::ParticleSystem& b = Add("b");
    ASSERT_TRUE(a.isPlaying());
    // Address and capacity are taken before the first frame, so any later reallocation of the
    // store shows up as a difference at the end.
    const auto* store = a.particles().data();
    const size_t capacity = a.particles().capacity();
    for (int i = 0; i < 90; ++i) {
        Frames(1);
        ASSERT_EQ(a.particleCount(), b.particleCount());
        // The positions are compared exactly, without a tolerance, because equal seeds must lead
        // to the same draws and the same arithmetic.
        for (int k = 0; k < a.particleCount(); ++k)
            ASSERT_EQ(a.particles()[k].position, b.particles()[k].position);
    }
    EXPECT_EQ(a.particleCount(), 40);  // capped
    EXPECT_EQ(a.particles().data(), store);
    EXPECT_EQ(a.particles().capacity(), capacity);
}

TEST_F(Particles, StopLetsParticlesLiveOutAndANonLoopingCycleEnds) {
    engine::ParticleSystem& p = Add("p");
    Frames(10);
    p.Stop();
    // After Stop the system says at once that it is not playing, even with particles still out. A
    // cycle that ends by itself, further down, counts as playing until its last particle is gone.
    EXPECT_FALSE(p.isPlaying());
    const int out = p.particleCount();
    EXPECT_GT(out, 0);
    Frames(1);
    EXPECT_GT(p.particleCount(), 0);
    EXPECT_LE(p.particleCount(), out);
    Frames(40);
    EXPECT_EQ(p.particleCount(), 0);

    engine::ParticleSystem& once = Add("once");
    once.looping = false;
    once.duration = 0.2f;
    // This wait has to fall between the end of emission at 0.2 seconds and the death of the last
    // particles up to 0.5 seconds later; otherwise the two checks after it could not both hold.
    Frames(20);
    EXPECT_FALSE(once.isEmitting());
    EXPECT_TRUE(once.isPlaying());  // its last particles are still out
    Frames(40);
    EXPECT_FALSE(once.isPlaying());
    // A finished system can be started again.
    once.Play();
    EXPECT_TRUE(once.isPlaying());
}

TEST_F(Particles, PausedTimeFreezesThem) {
    engine::ParticleSystem& p = Add("p");
    Frames(5);
    // This is a copy of the particles, not a reference, so it keeps their positions while the
    // system goes through more frames.
    const auto before = p.particles();
    engine::Time::SetTimeScale(0);
    Frames(5);
    // Equal sizes show that nothing was emitted and nothing died while time stood still, and they
    // also keep the indexing below in range.
    ASSERT_EQ(p.particles().size(), before.size());
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(p.particles()[i].position, before[i].position);
}

}  // namespace

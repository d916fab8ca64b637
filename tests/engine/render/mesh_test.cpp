/*
 * Checks mesh data from its source to the draw queue. Built-in shapes and meshes parsed from JSON
 * must have the right bounds, colours and normals, with triangles wound to match those normals,
 * and malformed JSON must raise an error naming file and path. Further on, a renderer looks up its
 * mesh by name and adds it to a queue, which groups opaque instances into batches and orders
 * see-through ones by distance. The tests need no graphics device: they read only the mesh arrays
 * and the queue's contents.
 */
#include "engine/render/mesh.h"

#include "engine/core/data_error.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_queue.h"
#include "engine/scene/scene.h"

#include <gtest/gtest.h>

namespace tr {
namespace {

// Every triangle faces the way its normals point, in our left-handed sense (the right-hand
// cross product points against the normal), and the normals point out of the shape.
TEST(BuiltinMeshes, AreClosedUnitShapesWithOutwardFrontFaces) {
  struct Case {
    const char* name;
    Vec3 min, max;
  } cases[] = {{"box", Vec3(-0.5f), Vec3(0.5f)},
               {"wedge", Vec3(-0.5f), Vec3(0.5f)},
               {"cylinder", Vec3(-0.5f), Vec3(0.5f)},
               {"sphere", Vec3(-0.5f), Vec3(0.5f)},
               {"plane", {-0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}},
               {"quad", {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto m = Meshes::Get(c.name);
    ASSERT_GT(m->triangleCount(), 0u);
    EXPECT_NEAR(glm::distance(m->boundsMin, c.min), 0, 1e-4f);
    EXPECT_NEAR(glm::distance(m->boundsMax, c.max), 0, 1e-4f);
    ASSERT_EQ(m->normals.size(), m->positions.size());
    // The middle of the bounds serves as a point inside the solid shapes, from which outward is
    // judged.
    Vec3 centre = (m->boundsMin + m->boundsMax) * 0.5f;
    for (size_t t = 0; t < m->indices.size(); t += 3) {
      const Vec3& a = m->positions[m->indices[t]];
      const Vec3& b = m->positions[m->indices[t + 1]];
      const Vec3& d = m->positions[m->indices[t + 2]];
      Vec3 n = m->normals[m->indices[t]];
      Vec3 g = glm::cross(b - a, d - a);
      // Where corners coincide, the cross product is close to zero and has no direction to
      // compare.
      if (glm::length(g) < 1e-8f) continue;  // sphere poles
      EXPECT_LT(glm::dot(g, n), 0) << "triangle " << t / 3;
      // The two flat shapes contain their own centre, so they have no inside to face away from.
      if (std::string(c.name) != "plane" && std::string(c.name) != "quad") {
        // The vector from the centre to the triangle's middle must not run against the normal; the
        // small negative limit allows for rounding.
        EXPECT_GT(glm::dot((a + b + d) / 3.0f - centre, n), -1e-4f) << "triangle " << t / 3 << " faces inwards";
      }
    }
  }
  EXPECT_EQ(Meshes::Get("quad")->normals[0], Vec3(0, 0, -1));  // faces a camera looking along +z
}

TEST(MeshResources, IndexedMeshLoadsWithColoursAndFlatNormalsWhenNoneGiven) {
  // The colours cover three notations: hex text, three numbers and four. The first two give no
  // alpha, and the hex one is expected to come out opaque.
  auto m = Meshes::FromJson("ramp.json", R"({
    "positions": [[0,0,0], [1,0,0], [0,0,1]],
    "colors": ["#ff0000", [0,1,0], [0,0,1,0.5]],
    "indices": [0, 1, 2]})");
  ASSERT_EQ(m->triangleCount(), 1u);
  EXPECT_EQ(m->colors[0], Color(1, 0, 0, 1));
  EXPECT_FLOAT_EQ(m->colors[2].a, 0.5f);
  // Flat normal of a triangle on the ground; which way it faces follows the order given.
  EXPECT_NEAR(std::fabs(m->normals[0].y), 1, 1e-6f);
}

TEST(MeshResources, GivenNormalsTurnTrianglesToFaceThatWay) {
  // The two orders are opposite windings of one triangle. For 0, 1, 2 the cross product is (0, -1,
  // 0), which already suits an upward normal; for 0, 2, 1 it is (0, 1, 0), so the loader has to
  // swap corners.
  for (const char* order : {"[0, 1, 2]", "[0, 2, 1]"}) {
    auto m = Meshes::FromJson("up.json", std::string(R"({"positions": [[0,0,0],[1,0,0],[0,0,1]],
      "normals": [[0,1,0],[0,1,0],[0,1,0]], "indices": )") + order + "}");
    const auto& p = m->positions;
    const auto& i = m->indices;
    EXPECT_LT(glm::cross(p[i[1]] - p[i[0]], p[i[2]] - p[i[0]]).y, 0) << order;
  }
}

TEST(MeshResources, MalformedMeshesNameFileAndPath) {
  // Paths count from zero and stop at the smallest faulty part. Index 3 with only three positions
  // is blamed on /indices/2, while a list of two indices, not a whole triangle, is blamed on
  // /indices itself.
  struct Case {
    const char* text;
    const char* path;
  } cases[] = {
      {R"({"indices": [0,1,2]})", "/"},
      {R"({"positions": [[0,0,0],[1,0],[0,0,1]]})", "/positions/1"},
      {R"({"positions": [[0,0,0],[1,0,0],[0,0,1]], "indices": [0, 1, 3]})", "/indices/2"},
      {R"({"positions": [[0,0,0],[1,0,0],[0,0,1]], "indices": [0, 1]})", "/indices"},
      {R"({"positions": [[0,0,0],[1,0,0],[0,0,1]], "normals": [[0,1,0]]})", "/normals"},
      {R"({"positions": [[0,0,0],[1,0,0],[0,0,1]], "colors": [[1,0,0],"red",[0,0,1]]})", "/colors/1"},
      {R"({"positions": [[0,0,0],[1,0,0]]})", "/positions"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      Meshes::FromJson("meshes/bad.json", c.text);
      // An accepted mesh ends the whole test here, so the cases after it are not tried; the trace
      // above tells which text it was.
      FAIL() << "accepted";
    } catch (const DataError& e) {
      EXPECT_EQ(e.file, "meshes/bad.json");
      EXPECT_EQ(e.path, c.path);
    }
  }
}

TEST(MeshRendererLoading, AMissingMeshDrawsNothingInsteadOfFailing) {
  Scene scene{1, "m"};
  auto* r = scene.CreateObject("x")->AddComponent<MeshRenderer>();
  r->mesh = "Meshes/NoSuchMesh";
  RenderQueue q;
  r->Collect(ViewInfo{}, q);
  EXPECT_EQ(q.instanceCount(), 0u);
  // The same renderer and queue are used again, so the failed lookup must not stick to the
  // component, and the count rises from 0 to 1.
  r->mesh = "sphere";  // fixed later: picked up
  r->Collect(ViewInfo{}, q);
  EXPECT_EQ(q.instanceCount(), 1u);
}

TEST(RenderQueueBatching, OpaqueInstancesGroupByMeshAndMaterialAndSeeThroughSortFarFirst) {
  RenderQueue q;
  auto box = Meshes::Get("box"), sphere = Meshes::Get("sphere");
  // Odd numbers add boxes and even ones spheres, 150 of each, interleaved so that grouping cannot
  // rely on equal meshes arriving together.
  for (int i = 0; i < 300; ++i) q.AddMesh(i % 2 ? box : sphere, true, false, Mat4(1), Color(1), float(i));
  for (int i = 0; i < 50; ++i) q.AddMesh(box, false, false, Mat4(1), Color(1), 0);
  // An alpha of 0.5 is what sends these two to the transparent list, as their other settings match
  // the lit boxes. The nearer one is added first, so insertion order would be the wrong answer.
  q.AddMesh(box, true, false, Mat4(1), Color(1, 1, 1, 0.5f), 5);
  q.AddMesh(box, true, false, Mat4(1), Color(1, 1, 1, 0.5f), 50);
  q.SortTransparent();
  ASSERT_EQ(q.opaque().size(), 3u);  // lit box, lit sphere, unlit box
  // Both lists count: 300 lit, 50 unlit and 2 see-through instances make 352.
  EXPECT_EQ(q.instanceCount(), 352u);
  ASSERT_EQ(q.transparent().size(), 2u);
  EXPECT_EQ(q.transparent()[0].distance, 50);
}

}  // namespace
}  // namespace tr

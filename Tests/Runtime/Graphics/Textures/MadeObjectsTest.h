#pragma once

#include <vector>

#include "Runtime/Objects/Object.h"
#include "Tests/Support/GLTestDevice.h"

// A device test that makes engine objects of any class and destroys them all when it ends.
class MadeObjectsTest : public GLES20DeviceTest {
 protected:
  void TearDown() override {
    for (Object* object : m_Made)
      Object::DestroySingleObject(object);
    GLES20DeviceTest::TearDown();
  }

  template <class T>
  T* Make(int classID) {
    auto* object = static_cast<T*>(Object::Produce(classID, 0, kMemTexture, kCreateObjectDefault));
    m_Made.push_back(object);
    return object;
  }

  std::vector<Object*> m_Made;
};

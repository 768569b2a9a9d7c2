#include "Runtime/Objects/ModuleInterfaces.h"

namespace {

IAudio* g_Audio = nullptr;
IPhysics* g_Physics = nullptr;
IRaycast* g_Raycast = nullptr;
IPhysics2D* g_Physics2D = nullptr;
ITerrainManager* g_TerrainManager = nullptr;
IAnimation* g_Animation = nullptr;
IAnimationStateNetworkProvider* g_AnimationStateNetworkProvider = nullptr;

}  // namespace

IAudio* GetIAudio() {
  return g_Audio;
}
void SetIAudio(IAudio* audio) {
  g_Audio = audio;
}
IPhysics* GetIPhysics() {
  return g_Physics;
}
void SetIPhysics(IPhysics* physics) {
  g_Physics = physics;
}
IRaycast* GetIRaycast() {
  return g_Raycast;
}
void SetIRaycast(IRaycast* raycast) {
  g_Raycast = raycast;
}
void SetIPhysics2D(IPhysics2D* physics2D) {
  g_Physics2D = physics2D;
}
ITerrainManager* GetITerrainManager() {
  return g_TerrainManager;
}
void SetITerrainManager(ITerrainManager* terrainManager) {
  g_TerrainManager = terrainManager;
}
IAnimation* GetIAnimation() {
  return g_Animation;
}
void SetIAnimation(IAnimation* animation) {
  g_Animation = animation;
}
IAnimationStateNetworkProvider* GetIAnimationStateNetworkProvider() {
  return g_AnimationStateNetworkProvider;
}
void SetIAnimationStateNetworkProvider(IAnimationStateNetworkProvider* provider) {
  g_AnimationStateNetworkProvider = provider;
}

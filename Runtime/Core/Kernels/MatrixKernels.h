#pragma once

class Matrix4x4f;

// Bulk 4x4 matrix arithmetic for the transform hierarchy, the renderers, the graphics devices and skinning.
// Matrices are column-major (element (r, c) at r + 4c). Every kernel reads all of its inputs before it
// writes, so an output may be the same matrix as an input.

// destination = source
void CopyMatrix4x4(const Matrix4x4f& source, Matrix4x4f& destination);
// destination = transpose of source
void TransposeMatrix4x4(const Matrix4x4f& source, Matrix4x4f& destination);
// out = a·b
void MultiplyMatrices4x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out);
// out[i] = a[i]·b[i] for i below count; a count of 0 or less writes nothing.
void MultiplyMatrixArray4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, int count);
// out[i] = base·(a[i]·b[i]) for i below count: the product a[i]·b[i] is formed first. out may be the same
// array as a, which is how skinning turns bone matrices into skinning matrices in place (b = bind poses).
void MultiplyMatrixArrayWithBase4x4(const Matrix4x4f& base, const Matrix4x4f* a, const Matrix4x4f* b,
                                    Matrix4x4f* out, int count);

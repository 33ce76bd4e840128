#version 120
// The vertex program every post-processing pass shares: a quad over the
// whole window, its texture coordinates handed on unchanged.

void main()
{
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
}
